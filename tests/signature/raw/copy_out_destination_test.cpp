// What the three copy-outs (FAT, NTFS and RAW hits) leave in the destination, each through the
// walk the Recover command runs: a file that fails leaves nothing under its name, so the folder
// holds exactly the files counted as recovered and the space goes to the files after it; a file
// that was there before is replaced (FAT, NTFS) or refused (RAW), and a replacement that fails
// leaves it as it was. (Here rather than beside each copy-out: only this test area links all
// three.)
#include "disk/fat/FatCopyOut.h"
#include "disk/tree/FileMarks.h"
#include "disk/partitions/PartitionRecord.h"
#include "disk/recovery/RecoverySource.h"
#include "signature/raw/RawHitCopyOut.h"
#include "tests/damage/ImagePatcher.h"
#include "tests/disk/recovery/RecoveryTestTree.h"
#include "tests/disk/scan/ScanJobTestSupport.h"
#include "tests/signature/sweep/SignatureTestSupport.h"
#include "tests/support/IsolatedDestination.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace recovery_test;
using isolated_destination::Shortage;

constexpr uint64_t kFixtureStartSector = 2048;
// The size of the full destination (a tmpfs) and the file-size limit of the other short one.
constexpr uint64_t kShortBytes = 64 * 1024;
// FAT and RAW: a file read in two pieces (the FAT copy reads 1 MiB at a time), longer than a
// short destination takes.
constexpr uint64_t kBigBytes = 3 * (uint64_t{1} << 19);

// One copy-out with its files, on a copy of a fixture that a case may cut short after the copy-out
// opened it (a disk that lost its end). `big` is read in several pieces and is longer than a
// short destination takes; `longest` is what a file-size limit fails (NTFS: a 2 GiB hole before
// 3000 bytes; else `big`); `small` fits anywhere.
struct Subject {
    explicit Subject(std::string copy) : image(std::move(copy)) {}

    std::string image;
    std::unique_ptr<FileNode> root = newRoot();
    FileNode* big = nullptr;
    FileNode* longest = nullptr;
    FileNode* small = nullptr;
    std::string smallBytes;
    uint64_t bigFirstByte = 0; // image byte where big's data starts
    uint64_t bigLaterRead = 0; // image byte where a later read of big's data starts
    std::function<RecoveryStats(const FileNode& root, const std::string& destination)> recover;
};

std::string bytesAt(const std::string& image, uint64_t offset, uint64_t size)
{
    std::ifstream in(image, std::ios::binary);
    in.seekg(std::streamoff(offset));
    std::string bytes(size, '\0');
    in.read(bytes.data(), std::streamsize(size));
    return bytes;
}

RecoveryStats walk(const FileNode& root, const FileCopier& copy, const RecoveryWalkRules& rules)
{
    return RecoverCheckedNodes(root, copy, rules, [] { return true; });
}

// A fast-scan recovery from `source`, as the Recover command plans it.
auto planned(FoundFileSource source)
{
    return [source](const FileNode& root, const std::string& destination) {
        platform::DestinationFolder folder(destination);
        auto plan = PlanRecovery(source, folder);
        return plan ? walk(root, plan->copy, plan->rules) : RecoveryStats{};
    };
}

// FAT16: files placed by hand at clusters of fat16.img, as the walk lists them.
bool placeFatFiles(Subject* s)
{
    auto device = platform::Device::open(s->image);
    if (!device)
        return false;
    const uint64_t start = kFixtureStartSector * 512;
    auto opened = FatOpenVolume(*device, start, (*device)->sizeBytes() - start);
    if (!opened)
        return false;
    auto volume = std::make_shared<FatVolume>(std::move(*opened));
    const uint32_t bigCluster = 6000, smallCluster = 100;
    s->big = s->longest = addFile(s->root.get(), {}, "big.bin", bigCluster, kBigBytes);
    s->small = addFile(s->root.get(), {}, "small.bin", smallCluster, 16);
    s->bigFirstByte = volume->partitionOffset + FatClusterToOffset(*volume, bigCluster);
    s->bigLaterRead = s->bigFirstByte + kFatCopyChunkBytes;
    s->smallBytes = bytesAt(s->image, volume->partitionOffset + FatClusterToOffset(*volume, smallCluster), 16);
    s->recover = planned(FoundFileSource{0, ScanReader::Fat, nullptr, volume});
    return true;
}

// NTFS: deleted files of ntfs-copyout.img. comp/text.txt is compressed, read one unit of 16
// clusters at a time.
bool placeNtfsFiles(Subject* s)
{
    auto drive = openDrive(s->image, kFixtureStartSector);
    if (!drive)
        return false;
    const auto manifest = scan_test::readManifest(test_images::fixture("ntfs-copyout.img"));
    auto add = [&](const QString& path) -> FileNode* {
        for (const scan_test::ManifestLine& line : manifest) {
            if (line.path != path)
                continue;
            if (path == QLatin1String("plain/b.bin"))
                s->smallBytes = test_images::readFile(
                    (fs::path(test_images::fixture("ntfs-copyout.img")).parent_path() / line.original.toStdString()).string());
            // Under "?": no folder of the volume to compare or make.
            return addFile(s->root.get(), {"?"}, path.section('/', -1), line.record, line.size);
        }
        return nullptr;
    };
    s->big = add("comp/text.txt");
    s->longest = add("huge.bin");
    s->small = add("plain/b.bin");
    if (!s->big || !s->longest || !s->small)
        return false;
    damage::ImagePatcher patcher(s->image, kFixtureStartSector * 512);
    const auto first = patcher.dataCluster(s->big->id, 0), later = patcher.dataCluster(s->big->id, 16);
    if (!first || !later)
        return false;
    const uint64_t cluster = patcher.ntfsClusterBytes(), volume = kFixtureStartSector * 512;
    s->bigFirstByte = volume + *first * cluster;
    s->bigLaterRead = volume + *later * cluster;
    // A cut must leave the files' records and big's first unit readable.
    const uint64_t lastRecord = std::max({s->big->id, s->longest->id, s->small->id});
    EXPECT_LT(volume + patcher.mftRecord(lastRecord + 1), s->bigFirstByte);
    EXPECT_LT(s->bigFirstByte, s->bigLaterRead);
    s->recover = planned(FoundFileSource{0, ScanReader::Ntfs, drive, nullptr});
    return true;
}

// RAW: two hits on fat16.img read as 512-byte units.
bool placeRawHits(Subject* s)
{
    const uint64_t bigUnit = 8192, smallUnit = 3000;
    RawHit big, small;
    big.startUnit = bigUnit;
    big.size = kBigBytes;
    small.startUnit = smallUnit;
    small.size = 16;
    auto session = std::make_shared<RawScanSession>(
        sigtest::openUnits(s->image, 0, 1, fs::file_size(s->image) / 512), std::vector<RawHit>{big, small});
    s->big = s->longest = addFile(s->root.get(), {}, "1.bin", 0);
    s->small = addFile(s->root.get(), {}, "2.bin", 1);
    s->bigFirstByte = bigUnit * 512;
    s->bigLaterRead = s->bigFirstByte + (uint64_t{1} << 20);
    s->smallBytes = bytesAt(s->image, smallUnit * 512, 16);
    s->recover = [session](const FileNode& root, const std::string& destination) {
        return walk(root, RawHitCopier(QString::fromStdString(destination), session), kRawRecoveryRules);
    };
    return true;
}

struct SubjectKind {
    const char* name;
    const char* fixture;
    bool (*place)(Subject*);
};
const SubjectKind kSubjects[] = {
    {"FAT", "fat16.img", placeFatFiles}, {"NTFS", "ntfs-copyout.img", placeNtfsFiles}, {"RAW", "fat16.img", placeRawHits}};

// A subject on a copy of its fixture in `work`; null when the fixture is not built.
std::unique_ptr<Subject> makeSubject(const SubjectKind& kind, const QTemporaryDir& work)
{
    const std::string fixture = test_images::fixture(kind.fixture);
    if (fixture.empty() || !fs::exists(fixture))
        return nullptr;
    const std::string copy = work.filePath(kind.fixture).toStdString();
    fs::copy_file(fixture, copy);
    auto subject = std::make_unique<Subject>(copy);
    return kind.place(subject.get()) ? std::move(subject) : nullptr;
}

enum class Cut { None, AtFirstByte, AtLaterRead };

void cutImage(const Subject& s, Cut cut)
{
    if (cut != Cut::None)
        fs::resize_file(s.image, cut == Cut::AtFirstByte ? s.bigFirstByte : s.bigLaterRead);
}

// Marks exactly `files` (they are recovered in the tree's order: big, longest, small).
void markOnly(const Subject& s, std::initializer_list<const FileNode*> files)
{
    ForEachDescendant(s.root.get(), [&](FileNode* node) {
        node->marked = std::find(files.begin(), files.end(), node) != files.end() ? 1 : 0;
    });
}

// The role of a path below the destination: "big", "small", or the path itself (a file nobody
// asked for, such as a partial or hidden leftover).
std::string roleOf(const Subject& s, const std::string& path)
{
    if (path == s.big->name().toStdString() || path == s.longest->name().toStdString())
        return "big";
    return path == s.small->name().toStdString() ? "small" : path;
}

// The failures and unreadable notes by role, then what the destination holds: "big: destination
// is full | left: small". With `smallBytes`, a small file with other bytes than its own shows as
// "small?".
std::string outcome(const Subject& s, const RecoveryStats& stats, const std::string& destination,
                    bool smallBytes = true)
{
    std::string text;
    for (const auto& list : {stats.failures, stats.unreadable})
        for (const RecoveryFailure& f : list)
            text += roleOf(s, f.path.toStdString()) + ": " + f.reason.toStdString() + " | ";
    text += "left:";
    for (const std::string& path : listTree(destination)) {
        std::string role = roleOf(s, path);
        if (smallBytes && role == "small" && test_images::readFile(destination + "/" + path) != s.smallBytes)
            role += "?";
        text += " " + role;
    }
    return text;
}

// Runs `check` with each copy-out's subject, made afresh for it.
void forEachSubject(const char* caseName, const std::function<void(Subject&, const std::string& kind)>& check)
{
    for (const SubjectKind& kind : kSubjects) {
        SCOPED_TRACE(std::string(caseName) + ", " + kind.name);
        QTemporaryDir work;
        auto s = makeSubject(kind, work);
        if (!s)
            GTEST_SKIP() << kind.name << ": its fixture image is not built";
        check(*s, kind.name);
    }
}

constexpr const char* kUnreadable = "big: the volume could not be read there (Reached the end of the disk) | left:";

// A file that fails leaves nothing: not at its first read, not half-way, not when the destination
// fills up (and the small file after it still lands), not when it is longer than the destination
// takes. RAW hits write units that cannot be read as zeros and count as recovered with that note.
TEST(CopyOutDestination, AFailedFileLeavesNothingAndTheFilesAfterItStillLand)
{
    struct Case {
        const char* name;
        Cut cut;
        Shortage shortage;
        bool longest; // the file that fails is `longest` rather than `big`
        const char* expected;
        const char* expectedRaw;
    };
    const Case cases[] = {
        {"a read that fails at the first byte", Cut::AtFirstByte, {}, false,
         kUnreadable, "big: 3072 unreadable units written as zeros | left: big"},
        {"a read that fails half-way", Cut::AtLaterRead, {}, false, kUnreadable,
         "big: 1024 unreadable units written as zeros | left: big"},
        {"a destination that fills up", Cut::None, {kShortBytes, 0}, false,
         "big: destination is full | left: small", "big: destination is full | left: small"},
        {"a file longer than the destination takes", Cut::None, {0, kShortBytes}, true,
         "big: the destination cannot hold a file this large | left: small",
         "big: the destination cannot hold a file this large | left: small"},
    };
    for (const Case& c : cases) {
        forEachSubject(c.name, [&](Subject& s, const std::string& kind) {
            const FileNode* failing = c.longest ? s.longest : s.big;
            if (c.cut == Cut::None)
                markOnly(s, {failing, s.small});
            else
                markOnly(s, {failing});
            cutImage(s, c.cut);
            const auto text = isolated_destination::runOnShortDestination(
                c.shortage, [&](const std::string& destination) {
                    return outcome(s, s.recover(*s.root, destination), destination);
                });
            if (!text)
                GTEST_SKIP() << "no tmpfs can be mounted here, not even in a user namespace";
            EXPECT_EQ(*text, kind == "RAW" ? c.expectedRaw : c.expected);
        });
    }
}

// A file of the recovered name that was there before: FAT and NTFS replace it, RAW refuses it;
// when the copy that was to replace it fails, it stays as it was.
TEST(CopyOutDestination, AnOlderFileIsReplacedOrRefusedAndSurvivesAFailedReplacement)
{
    struct Case {
        const char* name;
        bool bigFails; // the older file has big's name and big is cut half-way; else small's name
        const char* expected;
        const char* expectedRaw;
    };
    const Case cases[] = {
        {"an older file of the recovered name", false, "holds the recovered bytes | left: small",
         "small: already exists | holds the older bytes | left: small"},
        {"an older file whose replacement fails", true,
         "big: the volume could not be read there (Reached the end of the disk) | holds the older bytes | left: big",
         "big: already exists | holds the older bytes | left: big"},
    };
    const std::string older = "there before the recovery";
    for (const Case& c : cases) {
        forEachSubject(c.name, [&](Subject& s, const std::string& kind) {
            const FileNode* file = c.bigFails ? s.big : s.small;
            markOnly(s, {file});
            if (c.bigFails)
                cutImage(s, Cut::AtLaterRead);
            QTemporaryDir out;
            const std::string destination = out.path().toStdString(), path = destination + "/" + file->name().toStdString();
            std::ofstream(path) << older;
            const RecoveryStats stats = s.recover(*s.root, destination);
            const std::string held = test_images::readFile(path);
            std::string text = outcome(s, stats, destination, false);
            text.insert(text.find("left:"), held == older ? "holds the older bytes | "
                                            : held == s.smallBytes ? "holds the recovered bytes | " : "holds other bytes | ");
            EXPECT_EQ(text, kind == "RAW" ? c.expectedRaw : c.expected);
        });
    }
}

} // namespace
