// The NTFS copy-out on the cases that used to pass other bytes off as the file: compressed files
// (against the originals and The Sleuth Kit's icat), a 2 GiB sparse file on an 8 MiB volume, and
// a table of damaged copies where one field of one record changed since the scan. Each failure is
// exact, and the other files of the recovery still come back.
#include "disk/ntfs/CNTFSDrive.h"
#include "disk/partitions/PartitionRecord.h"
#include "disk/recovery/RecoverySource.h"
#include "tests/damage/ImagePatcher.h"
#include "tests/disk/recovery/RecoveryTestTree.h"
#include "tests/disk/scan/ScanJobTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace recovery_test;

constexpr uint64_t kStartSector = 2048;
constexpr const char* kImage = "ntfs-copyout.img";

struct Fixture {
    std::string image;
    std::vector<scan_test::ManifestLine> files;

    const scan_test::ManifestLine& file(const QString& path) const
    {
        for (const auto& f : files)
            if (f.path == path)
                return f;
        ADD_FAILURE() << "no " << path.toStdString() << " in the manifest";
        return files.front();
    }
    std::string original(const QString& path) const
    {
        return test_images::readFile((fs::path(image).parent_path() / file(path).original.toStdString()).string());
    }
};

// A node placed as the scan places it: below the volume's entry and its folders.
FileNode* addScanned(FileNode* root, const scan_test::ManifestLine& line)
{
    QStringList parts = line.path.split('/');
    const QString name = parts.takeLast();
    return addFile(root, QStringList{"NTFS"} + parts, name, line.record, line.size);
}

RecoveryStats recover(FileNode& root, const std::shared_ptr<CNTFSDrive>& drive, const std::string& destination)
{
    platform::DestinationFolder folder(destination);
    auto plan = PlanRecovery(FoundFileSource{0, ScanReader::Ntfs, drive, nullptr}, folder);
    EXPECT_TRUE(plan.has_value());
    return plan ? RecoverCheckedNodes(root, plan->copy, plan->rules, [] { return true; }) : RecoveryStats{};
}

class NtfsCopyOutCases : public testing::Test {
protected:
    void SetUp() override
    {
        fixture.image = test_images::fixture(kImage);
        if (fixture.image.empty())
            GTEST_SKIP() << kImage << " is not built (needs ntfs-3g-dev for ntfs_tool)";
        fixture.files = scan_test::readManifest(fixture.image);
        ASSERT_EQ(fixture.files.size(), 8u);
        ASSERT_TRUE(out.isValid());
        destination = out.path().toStdString();
    }

    using Patch = std::function<void(damage::ImagePatcher&, uint64_t record)>;

    // Recovers `paths` from a copy of the image in `work` where `patch` changed the record of
    // `target` after the scan listed it, into `work`/out.
    RecoveryStats recoverPatched(const QTemporaryDir& work, const std::vector<QString>& paths, const QString& target,
                                 const Patch& patch)
    {
        const std::string copy = work.filePath("copy.img").toStdString();
        fs::copy_file(fixture.image, copy);
        auto drive = openDrive(copy, kStartSector);
        EXPECT_TRUE(drive);
        if (!drive)
            return {};
        auto root = newRoot();
        for (const QString& path : paths)
            addScanned(root.get(), fixture.file(path));
        {
            damage::ImagePatcher patcher(copy, kStartSector * 512);
            patch(patcher, fixture.file(target).record);
        }
        fs::create_directory(work.filePath("out").toStdString());
        return recover(*root, drive, work.filePath("out").toStdString());
    }

    Fixture fixture;
    QTemporaryDir out;
    std::string destination;
};

TEST_F(NtfsCopyOutCases, CompressedFilesComeBackAsTheirOriginalBytes)
{
    auto drive = openDrive(fixture.image, kStartSector);
    ASSERT_TRUE(drive);
    const QString compressed[] = {"comp/text.txt", "comp/small.txt", "comp/random.bin", "comp/zeros.bin"};
    auto root = newRoot();
    for (const QString& path : compressed)
        addScanned(root.get(), fixture.file(path));
    const RecoveryStats stats = recover(*root, drive, destination);
    EXPECT_EQ(stats.recovered, std::size(compressed));
    EXPECT_TRUE(stats.failures.empty()) << (stats.failures.empty() ? "" : stats.failures[0].reason.toStdString());

    // Some of them must really be stored compressed, or this shows nothing.
    size_t storedCompressed = 0;
    for (const QString& path : compressed) {
        SCOPED_TRACE(path.toStdString());
        const std::string original = fixture.original(path);
        const std::string written = test_images::readFile(destination + "/" + path.toStdString());
        EXPECT_EQ(written.size(), original.size());
        EXPECT_TRUE(written == original);
        const std::string icat = fixture.image + ".icat/" + std::to_string(fixture.file(path).record);
        if (fs::exists(icat)) {
            EXPECT_TRUE(test_images::readFile(icat) == written) << "differs from icat";
        }

        // The preview reads the same expanded bytes.
        auto previewed = drive->ReadMftRecord(fixture.file(path).record);
        ASSERT_TRUE(previewed) << previewed.error().describe();
        auto data = drive->ReadFileData(*previewed, 16 << 20);
        ASSERT_TRUE(data) << data.error().describe();
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(data->data()), data->size()) == original);

        auto record = drive->ReadMftRecord(fixture.file(path).record);
        ASSERT_TRUE(record);
        const platform::ByteReader bytes(*record);
        for (size_t at = *bytes.u16le(0x14); at + 16 < bytes.size() && *bytes.u32le(at) != 0xFFFFFFFF;
             at += *bytes.u32le(at + 4)) {
            if (*bytes.u32le(at) == 0x80 && (*bytes.u16le(at + 0x0C) & 1))
                ++storedCompressed;
            if (*bytes.u32le(at + 4) == 0)
                break;
        }
    }
    EXPECT_EQ(storedCompressed, std::size(compressed));
}

// 2 GiB of hole and 3000 bytes of data: the output has the file's length and costs the
// destination only its data, as cp --sparse writes it.
TEST_F(NtfsCopyOutCases, SparseStretchesBecomeHoles)
{
    auto drive = openDrive(fixture.image, kStartSector);
    ASSERT_TRUE(drive);
    const auto& huge = fixture.file("huge.bin");
    auto root = newRoot();
    addScanned(root.get(), huge);
    const RecoveryStats stats = recover(*root, drive, destination);
    ASSERT_EQ(stats.recovered, 1u) << (stats.failures.empty() ? "" : stats.failures[0].reason.toStdString());
    const std::string path = destination + "/huge.bin";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(uint64_t(st.st_size), huge.size);
    EXPECT_LT(uint64_t(st.st_blocks) * 512, uint64_t{1} << 20);

    std::ifstream in(path, std::ios::binary);
    std::string tail(3000, '\0'), hole(4096, '\1');
    in.seekg(std::streamoff(huge.size - 3000));
    in.read(tail.data(), 3000);
    in.seekg(std::streamoff(huge.size / 2));
    in.read(hole.data(), 4096);
    EXPECT_TRUE(tail == fixture.original("huge.bin"));
    EXPECT_EQ(hole, std::string(4096, '\0'));
}

// One field of plain/a.bin's record changed after the scan listed it: a.bin fails with its
// reason, leaving nothing in the destination (or comes back with its true bytes), and plain/b.bin
// and plain/c.bin still come back.
TEST_F(NtfsCopyOutCases, ADamagedOrReusedRecordFailsAloneWithItsReason)
{
    const uint64_t kData = 0x80, kName = 0x30;
    struct Case {
        const char* name;
        Patch patch;
        const char* reason; // empty: recovered, with the bytes below
        std::function<std::string(const std::string& original)> bytes;
    };
    const Case cases[] = {
        {"record in use again",
         [](damage::ImagePatcher& p, uint64_t r) { p.put(p.mftRecord(r) + 0x16, p.u16(p.mftRecord(r) + 0x16) | 1, 2); },
         "record reused since the scan", {}},
        {"another data size",
         [&](damage::ImagePatcher& p, uint64_t r) { p.put(p.attribute(r, kData) + 0x30, 1410, 8); },
         "record reused since the scan", {}},
        {"another name",
         [&](damage::ImagePatcher& p, uint64_t r) {
             const uint64_t a = p.attribute(r, kName);
             p.put(a + p.u16(a + 0x14) + 0x42, 'z', 2);
         },
         "record reused since the scan", {}},
        {"another parent folder",
         [&](damage::ImagePatcher& p, uint64_t r) {
             const uint64_t a = p.attribute(r, kName);
             p.put(a + p.u16(a + 0x14), 5, 6);
         },
         "record reused since the scan", {}},
        {"a run past the volume's last cluster",
         [&](damage::ImagePatcher& p, uint64_t r) {
             const uint64_t runs = p.runList(r, kData);
             const uint8_t header = p.u8(runs);
             const int lengthBytes = header & 0x0F, offsetBytes = header >> 4;
             p.put(runs + 1 + lengthBytes, (uint64_t{1} << (8 * offsetBytes - 1)) - 1, offsetBytes);
         },
         "data lies outside the volume", {}},
        {"encrypted",
         [&](damage::ImagePatcher& p, uint64_t r) {
             const uint64_t a = p.attribute(r, kData);
             p.put(a + 0x0C, p.u16(a + 0x0C) | 0x4000, 2);
         },
         "the file is encrypted", {}},
        {"valid data length of 5000 bytes",
         [&](damage::ImagePatcher& p, uint64_t r) { p.put(p.attribute(r, kData) + 0x38, 5000, 8); }, "",
         [](const std::string& original) { return original.substr(0, 5000) + std::string(original.size() - 5000, '\0'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        const RecoveryStats stats = recoverPatched(work, {"plain/a.bin", "plain/b.bin", "plain/c.bin"}, "plain/a.bin", c.patch);
        const std::string dest = work.filePath("out").toStdString();
        if (*c.reason) {
            EXPECT_EQ(stats.recovered, 2u);
            ASSERT_EQ(stats.failures.size(), 1u);
            EXPECT_EQ(stats.failures[0].path, QStringLiteral("plain/a.bin"));
            EXPECT_EQ(stats.failures[0].reason, QString::fromLatin1(c.reason));
            EXPECT_EQ(listTree(dest), (std::vector<std::string>{"plain", "plain/b.bin", "plain/c.bin"}));
        } else {
            EXPECT_EQ(stats.recovered, 3u);
            EXPECT_TRUE(test_images::readFile(dest + "/plain/a.bin") == c.bytes(fixture.original("plain/a.bin")));
        }
        for (const char* other : {"plain/b.bin", "plain/c.bin"})
            EXPECT_TRUE(test_images::readFile(dest + "/" + other) == fixture.original(other)) << other;
    }
}

// The virtual cluster `vcn` of record N's data stream on the volume, from its run list.
uint64_t clusterOf(damage::ImagePatcher& p, uint64_t record, uint64_t vcn)
{
    const auto cluster = p.dataCluster(record, vcn);
    if (!cluster)
        ADD_FAILURE() << "no stored cluster at vcn " << vcn;
    return cluster.value_or(0);
}

// comp/text.txt is stored in compression units of 16 clusters. A damage the record shows (a unit
// size it cannot have, runs that end before the data), an undecodable first unit and an
// undecodable later one (after the units before it were written) all leave nothing behind, and
// the file is named failed. comp/small.txt and plain/b.bin still come back.
TEST_F(NtfsCopyOutCases, DamagedCompressionFailsWithItsReasonAndLeavesNothing)
{
    // A chunk that refers back before its start: its unit cannot be expanded.
    const auto undecodable = [](damage::ImagePatcher& p, uint64_t cluster) {
        p.put(cluster * 4096, 0x8002, 2); // compressed chunk of 3 bytes
        p.put(cluster * 4096 + 2, 0x01, 1); // one back-reference
        p.put(cluster * 4096 + 3, 0, 2);
    };
    struct Case {
        const char* name;
        Patch patch;
        const char* reason;
    };
    const Case cases[] = {
        {"a unit of 2^0 clusters",
         [](damage::ImagePatcher& p, uint64_t r) { p.put(p.attribute(r, 0x80) + 0x22, 0, 1); },
         "compression unit of 2^0 clusters"},
        {"runs that end after the first unit",
         [](damage::ImagePatcher& p, uint64_t r) {
             // The first unit's stored run and its sparse tail, then the end of the list.
             uint64_t at = p.runList(r, 0x80);
             for (int run = 0; run < 2; ++run)
                 at += 1 + (p.u8(at) & 0x0F) + (p.u8(at) >> 4);
             p.put(at, 0, 1);
         },
         "data runs hold 65536 of"},
        {"an undecodable first unit", [&](damage::ImagePatcher& p, uint64_t r) { undecodable(p, clusterOf(p, r, 0)); },
         "back-reference before the chunk's start"},
        {"an undecodable second unit",
         [&](damage::ImagePatcher& p, uint64_t r) { undecodable(p, clusterOf(p, r, 16)); },
         "back-reference before the chunk's start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        const RecoveryStats stats =
            recoverPatched(work, {"comp/small.txt", "comp/text.txt", "plain/b.bin"}, "comp/text.txt", c.patch);
        const std::string dest = work.filePath("out").toStdString();
        EXPECT_EQ(stats.recovered, 2u);
        ASSERT_EQ(stats.failures.size(), 1u);
        EXPECT_EQ(stats.failures[0].path, QStringLiteral("comp/text.txt"));
        EXPECT_TRUE(stats.failures[0].reason.startsWith(QString::fromLatin1(c.reason)))
            << stats.failures[0].reason.toStdString();
        for (const char* other : {"comp/small.txt", "plain/b.bin"})
            EXPECT_TRUE(test_images::readFile(dest + "/" + other) == fixture.original(other)) << other;
        EXPECT_EQ(listTree(dest), (std::vector<std::string>{"comp", "comp/small.txt", "plain", "plain/b.bin"}));
    }
}

} // namespace
