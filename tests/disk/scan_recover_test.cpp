// A scan followed by a recovery of everything it found, as the Recover command runs them: every
// deleted file of the NTFS fixture volumes (fast and full scan) and of the hostile-name volume
// comes back byte for byte inside the destination; a FAT scan's files come back at their sizes.
#include "disk/RecoverySource.h"
#include "tests/disk/RecoveryTestTree.h"
#include "tests/disk/ScanJobTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Recovered keeps the scan result, the recovery counts and the count returned by the marking, for
// comparison in each test.
struct Recovered {
    ScanOutcome outcome;
    RecoveryStats stats;
    uint64_t files = 0;
};

// Scans, finishes the tree, marks every node, plans into the destination and recovers with a
// callback that always answers true; a scan without a root returns at once with zero counts.
Recovered scanAndRecover(const ScanRequest& request, const std::string& destination)
{
    Recovered r;
    ScanControl control;
    r.outcome = RunFileScan(request, control);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros need a void function; the return
    // below stops the chain instead.
    EXPECT_TRUE(r.outcome.root);
    if (!r.outcome.root)
        return r;
    FinishTree(r.outcome.root.get());
    r.files = SetSubtreeMarked(r.outcome.root.get(), true);
    platform::DestinationFolder folder(destination);
    // The file system code comes from the request's partition, which is dereferenced, so every
    // request passed in must carry one.
    const RecoverySource source{request.mode, request.partition->fsCode, r.outcome.ntfsDrive, r.outcome.fatVolume};
    auto plan = PlanRecovery(source, folder);
    EXPECT_TRUE(plan.has_value());
    // A missing plan leaves stats at zero, so the callers' count checks fail too.
    if (plan)
        r.stats = RecoverCheckedNodes(*r.outcome.root, plan->copy, plan->rules, [] { return true; });
    return r;
}

struct Case {
    const char* image;
    int mode;
};

class ScanRecover : public testing::TestWithParam<Case> {};

TEST_P(ScanRecover, EveryDeletedNtfsFileComesBackByteForByte)
{
    const std::string image = test_images::fixture(GetParam().image);
    QORVANE_REQUIRE_IMAGE(image, GetParam().image);
    QTemporaryDir out;
    const std::string destination = out.path().toStdString();
    const Recovered r = scanAndRecover(scan_test::requestFor(image, fs_code::Ntfs, 2048, GetParam().mode), destination);
    EXPECT_EQ(r.stats.recovered, r.files);
    EXPECT_EQ(r.stats.notRecovered(), 0u);

    size_t deleted = 0;
    for (const scan_test::ManifestLine& line : scan_test::readManifest(image)) {
        // Only deleted regular files are expected back; folders and live entries are skipped.
        if (!line.deleted || line.kind != "file")
            continue;
        ++deleted;
        SCOPED_TRACE(line.path.toStdString());
        // Reference copies lie flat in "<image>.files", matched by file name, while the recovered
        // copy keeps the manifest's folders.
        const fs::path original = fs::path(image).parent_path() / (std::string(GetParam().image) + ".files") /
                                  fs::path(line.path.toStdString()).filename();
        EXPECT_TRUE(test_images::readFile(destination + "/" + line.path.toStdString()) ==
                    test_images::readFile(original.string()));
    }
    // With the check against r.files, the recovered count must equal the manifest's deleted files
    // exactly.
    EXPECT_EQ(r.stats.recovered, deleted);
}

// Without a name generator, gtest names these five cases by their index.
INSTANTIATE_TEST_SUITE_P(Volumes, ScanRecover,
                         testing::Values(Case{"ntfs-512.img", 0}, Case{"ntfs-4k.img", 0}, Case{"ntfs-64k.img", 0},
                                         Case{"ntfs-4k.img", 1}, Case{"ntfs-64k.img", 1}));

TEST(ScanRecoverHostile, TheVolumesOwnNamesStayInsideTheDestination)
{
    const std::string image = test_images::fixture("hostile-ntfs.img");
    QORVANE_REQUIRE_IMAGE(image, "hostile-ntfs.img");
    QTemporaryDir outer;
    const std::string inner = outer.path().toStdString() + "/dest";
    fs::create_directory(inner);
    // The climbing entry text and the nested destination make any write outside dest visible in
    // outer.
    const Recovered r = scanAndRecover(scan_test::requestFor(image, fs_code::Ntfs, 2048, 0, "/mnt/../.."), inner);
    EXPECT_EQ(r.stats.recovered, 8u);
    EXPECT_EQ(r.stats.notRecovered(), 0u);
    // Outer may hold just one entry more than dest's tree, so nothing landed beside dest.
    EXPECT_EQ(recovery_test::listTree(outer.path().toStdString()).size(), recovery_test::listTree(inner).size() + 1);
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(inner))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 8u);
}

TEST(ScanRecoverFat, EveryFoundFileComesBackAtItsSize)
{
    const std::string image = test_images::fixture("fat32.img");
    QORVANE_REQUIRE_IMAGE(image, "fat32.img");
    QTemporaryDir out;
    const std::string destination = out.path().toStdString();
    const Recovered r = scanAndRecover(scan_test::requestFor(image, fs_code::Fat32, 2048, 0, "FAT32"), destination);
    // Guards against an empty scan passing every check below with zeros.
    EXPECT_GT(r.files, 0u);
    EXPECT_EQ(r.stats.recovered, r.files);
    EXPECT_EQ(r.stats.notRecovered(), 0u);
    uint64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(destination))
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    // The bytes on disk must add up to the bytes the recovery reports.
    EXPECT_EQ(bytes, r.stats.bytes);
}

} // namespace
