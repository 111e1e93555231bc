// Recovering FAT files through the walk and copy-out the Recover command uses: every file the
// FAT walk finds on the fixture volumes and on DFTT #6 lands under its folders with `size` bytes
// read contiguously from its first cluster (the published "contiguous" MD5s for DFTT #6), and a
// copy that would read past the volume fails with its reason, before any file is made.
#include "disk/fat/FatCopyOut.h"
#include "disk/fat/FatReader.h"
#include "disk/tree/FileMarks.h"
#include "disk/partitions/PartitionRecord.h"
#include "disk/recovery/RecoveryFolders.h"
#include "disk/recovery/RecoverySource.h"
#include "tests/disk/recovery/RecoveryTestTree.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace recovery_test;

constexpr uint64_t kFixturePartitionOffset = 2048 * 512;

struct FatScan {
    std::unique_ptr<FileNode> root = newRoot();
    std::shared_ptr<FatVolume> volume = std::make_shared<FatVolume>();
    std::vector<const FileNode*> files;
};

std::unique_ptr<FatScan> scanFat(const std::string& image, uint64_t offset)
{
    auto scan = std::make_unique<FatScan>();
    auto device = platform::Device::open(image);
    EXPECT_TRUE(device);
    if (!device)
        return scan;
    scan->volume->device = *device;
    scan->volume->partitionOffset = offset;
    auto walked = FatScanVolume(*scan->volume, *scan->root, nullptr);
    EXPECT_TRUE(walked) << (walked ? "" : walked.error().describe());
    ForEachDescendant(scan->root.get(), [&](FileNode* n) {
        if (!n->isFolder) {
            n->marked = 1;
            scan->files.push_back(n);
        }
    });
    return scan;
}

RecoveryStats recoverAll(FatScan& scan, const std::string& destination)
{
    platform::DestinationFolder folder(destination);
    auto plan = PlanRecovery(FoundFileSource{0, ScanReader::Fat, nullptr, scan.volume}, folder);
    EXPECT_TRUE(plan.has_value());
    if (!plan)
        return {};
    return RecoverCheckedNodes(*scan.root, plan->copy, plan->rules, [] { return true; });
}

// Where a file of the tree lands: its folders below the root, then its name.
fs::path outputOf(const std::string& destination, const FileNode& file)
{
    fs::path path = fs::path(destination);
    for (const QString& f : RecoveryFolderPath(file, RecoveryLayout::Fat))
        path /= f.toStdString();
    return path / file.name().toStdString();
}

// The file's `size` bytes straight from the image, from its first cluster on.
std::string contiguousBytes(const std::string& image, const FatVolume& volume, const FileNode& file)
{
    std::ifstream in(image, std::ios::binary);
    in.seekg(std::streamoff(volume.partitionOffset + FatClusterToOffset(volume, uint32_t(file.id))));
    std::string bytes(file.size, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return in ? bytes : std::string("unreadable");
}

class FatCopyOut : public testing::TestWithParam<const char*> {};

TEST_P(FatCopyOut, RecoversEveryFoundFileUnderItsFolders)
{
    const std::string image = test_images::fixture(GetParam());
    QORVANE_REQUIRE_IMAGE(image, GetParam());
    auto scan = scanFat(image, kFixturePartitionOffset);
    ASSERT_FALSE(scan->files.empty());
    QTemporaryDir out;
    const std::string destination = out.path().toStdString();
    const RecoveryStats stats = recoverAll(*scan, destination);
    EXPECT_EQ(stats.recovered, scan->files.size());
    EXPECT_EQ(stats.notRecovered(), 0u);
    uint64_t bytes = 0;
    bool nested = false;
    for (const FileNode* file : scan->files) {
        SCOPED_TRACE(file->treePath().toStdString());
        const std::string written = test_images::readFile(outputOf(destination, *file).string());
        EXPECT_EQ(written.size(), file->size);
        EXPECT_TRUE(written == contiguousBytes(image, *scan->volume, *file));
        bytes += file->size;
        nested = nested || file->parent->parent != nullptr;
    }
    EXPECT_TRUE(nested) << "the fixture has files below folders";
    EXPECT_EQ(stats.bytes, bytes);
}

INSTANTIATE_TEST_SUITE_P(Volumes, FatCopyOut, testing::Values("fat12.img", "fat16.img", "fat32.img"));

TEST(FatCopyOutEdges, EmptyFilesAndCopiesOffTheVolume)
{
    const std::string image = test_images::fixture("fat16.img");
    QORVANE_REQUIRE_IMAGE(image, "fat16.img");
    auto scan = scanFat(image, kFixturePartitionOffset);
    const uint64_t clusters = scan->volume->geometry.clusterCount;
    QTemporaryDir out;
    const std::string destination = out.path().toStdString();
    platform::DestinationFolder folder(destination);

    struct Case {
        const char* name;
        uint64_t cluster;
        uint64_t size;
        bool ok;
    };
    const Case cases[] = {
        {"empty.txt", 0, 0, true},                        // size 0: an empty file, no read
        {"one.bin", 2, 1000, true},                       // less than a sector's worth at the end
        {"past-end.bin", clusters + 1, 1u << 30, false},  // runs off the volume: fails, never spins
        {"too-long.bin", 2, 1u << 30, false},             // starts on the volume, runs past its end
        {"cluster0.bin", 0, 10, false},                   // no data cluster
        {"wide.bin", uint64_t(1) << 33, 10, false},       // beyond any FAT cluster number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileNode node(c.name);
        node.id = c.cluster;
        node.size = c.size;
        const CopyOutResult result = RecoverFatFile(node, *scan->volume, folder);
        EXPECT_EQ(result.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(result.bytesWritten, c.size);
            EXPECT_EQ(fs::file_size(fs::path(destination) / c.name), c.size);
        } else {
            EXPECT_EQ(result.reason, QStringLiteral("data lies outside the volume"));
            EXPECT_EQ(result.path, QString::fromLatin1(c.name));
            EXPECT_FALSE(fs::exists(fs::path(destination) / c.name));
        }
    }
}

TEST(FatCopyOutDftt, RecoversTheContiguousAnswerKey)
{
    const std::string image = test_images::shared("dftt-06-fat-undel/6-fat-undel.dd");
    QORVANE_REQUIRE_IMAGE(image, "dftt-06-fat-undel/6-fat-undel.dd (../shared)");
    auto scan = scanFat(image, 0);
    QTemporaryDir out;
    const std::string destination = out.path().toStdString();
    const RecoveryStats stats = recoverAll(*scan, destination);
    EXPECT_EQ(stats.recovered, 6u);

    // Deleted 8.3 names lost their first letter: the walk shows it as "å" (files) or "σ" (folders).
    struct Key {
        const char* path;
        const char* md5;
    };
    const Key keys[] = {
        {"åING.DAT", "59b20779f69ff9f0ac5fcd2c38835a79"},
        {"åULT1.DAT", "ffd27bd782bdce67750b6b9ee069d2ef"},
        {"åRAG1.DAT", "c4f3b9a0f17d464f4fc61b94ecf6cc21"},
        {"åRAG2.DAT", "965370acfa85aa7e26ab04bbd45cdcae"},
        {"σIR1/MULT2.DAT", "59cf0e9cd107bc1e75afb7374f6e05bb"},
        {"σIR1/DIR2/FRAG3.DAT", "a7a14ac62f79fdea4056ed5e8bcf97ef"},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.path);
        EXPECT_EQ(md5Of(test_images::readFile(destination + "/" + k.path)), k.md5);
    }
    EXPECT_EQ(listTree(destination).size(), std::size(keys) + 2);
}

} // namespace

namespace {

// Names that are no safe path component, on folders and files alike: every file lands inside the
// destination with the bytes of the file it stands for.
TEST(FatCopyOutHostile, NamesStayInsideTheDestination)
{
    const std::string image = test_images::fixture("fat16.img");
    QORVANE_REQUIRE_IMAGE(image, "fat16.img");
    auto scan = scanFat(image, kFixturePartitionOffset);
    const FileNode* source = nullptr;
    for (const FileNode* f : scan->files)
        if (f->size > 0 && (!source || f->size < source->size))
            source = f;
    ASSERT_TRUE(source);
    const std::string expected = contiguousBytes(image, *scan->volume, *source);
    QTemporaryDir outer;
    const std::string inner = outer.path().toStdString() + "/dest";
    fs::create_directory(inner);

    auto root = newRoot();
    const QString longName = QString(300, QChar(u'é')) + ".txt";
    const QStringList names{"..", ".", "", "a/b", "a\\b", "../../etc/passwd", "CON", longName, "tab\tname"};
    for (const QString& n : names)
        addFile(root.get(), {"..", "x/../.."}, n, source->id, source->size);
    addFile(root.get(), {".."}, "..", source->id, source->size);
    platform::DestinationFolder folder(inner);
    auto plan = PlanRecovery(FoundFileSource{0, ScanReader::Fat, nullptr, scan->volume}, folder);
    ASSERT_TRUE(plan);
    const RecoveryStats stats = RecoverCheckedNodes(*root, plan->copy, plan->rules, [] { return true; });
    EXPECT_EQ(stats.recovered, names.size() + 1);
    EXPECT_EQ(stats.notRecovered(), 0u);

    // Nothing lands beside the destination; every file inside it holds the recovered bytes.
    EXPECT_EQ(listTree(outer.path().toStdString()).size(), listTree(inner).size() + 1);
    size_t filesFound = 0;
    for (const auto& entry : fs::recursive_directory_iterator(inner)) {
        EXPECT_LE(entry.path().filename().string().size(), 255u);
        if (entry.is_regular_file()) {
            ++filesFound;
            EXPECT_TRUE(test_images::readFile(entry.path().string()) == expected);
        }
    }
    EXPECT_EQ(filesFound, names.size() + 1);
    EXPECT_TRUE(fs::exists(fs::path(inner) / "_.." / "x_.._.." / "CON"));
    EXPECT_TRUE(fs::exists(fs::path(inner) / "_.." / "x_.._.." / "a_b"));
    EXPECT_TRUE(fs::exists(fs::path(inner) / "_.." / "x_.._.." / "a_b (2)")); // "a\\b" cleans to the same name
}

} // namespace

namespace {

// A file whose size runs past the volume fails with its reason; its siblings before and after it
// in the same folder still come back.
TEST(FatCopyOutWalk, AFailedFileDoesNotCostItsSiblings)
{
    const std::string image = test_images::fixture("fat16.img");
    QORVANE_REQUIRE_IMAGE(image, "fat16.img");
    auto scan = scanFat(image, kFixturePartitionOffset);
    std::vector<const FileNode*> healthy;
    for (const FileNode* f : scan->files)
        if (f->size > 0 && healthy.size() < 2)
            healthy.push_back(f);
    ASSERT_EQ(healthy.size(), 2u);

    auto root = newRoot();
    addFile(root.get(), {"docs"}, "first.bin", healthy[0]->id, healthy[0]->size);
    addFile(root.get(), {"docs"}, "too-long.bin", healthy[0]->id, uint64_t{1} << 32);
    addFile(root.get(), {"docs"}, "second.bin", healthy[1]->id, healthy[1]->size);
    QTemporaryDir out;
    const std::string destination = out.path().toStdString();
    platform::DestinationFolder folder(destination);
    auto plan = PlanRecovery(FoundFileSource{0, ScanReader::Fat, nullptr, scan->volume}, folder);
    ASSERT_TRUE(plan);
    const RecoveryStats stats = RecoverCheckedNodes(*root, plan->copy, plan->rules, [] { return true; });
    EXPECT_EQ(stats.recovered, 2u);
    ASSERT_EQ(stats.failures.size(), 1u);
    EXPECT_EQ(stats.failures[0].path, QStringLiteral("docs/too-long.bin"));
    EXPECT_EQ(stats.failures[0].reason, QStringLiteral("data lies outside the volume"));
    EXPECT_TRUE(test_images::readFile(destination + "/docs/first.bin") ==
                contiguousBytes(image, *scan->volume, *healthy[0]));
    EXPECT_TRUE(test_images::readFile(destination + "/docs/second.bin") ==
                contiguousBytes(image, *scan->volume, *healthy[1]));
}

} // namespace
