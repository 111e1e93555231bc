// Fast and full scans of NTFS volumes: the fixture volumes against their manifests, the real
// DFTT #7 image against its answer key, a record found beyond the table by the full scan, deleted
// folders whose records other folders reused, Cancel during the sweep, and the entries a scan
// refuses.
#include "tests/disk/ntfs/NtfsScanExpectations.h"

#include "disk/ntfs/CNTFSDrive.h"
#include "disk/ntfs/NtfsScanJob.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

using namespace scan_test;

TEST(NtfsScanJob, FastScanListsEveryDeletedFileOfTheFixtures)
{
    for (const char* name : {"ntfs-512.img", "ntfs-4k.img", "ntfs-64k.img", "ntfs-4krec.img"}) {
        SCOPED_TRACE(name);
        const std::string image = test_images::fixture(name);
        QORVANE_REQUIRE_IMAGE(image, name);
        const auto expected = expectedFromManifest(image);
        ASSERT_FALSE(expected.empty());
        ScanControl control;
        ScanOutcome outcome = RunFileScan(requestFor(image, fs_code::Ntfs, 2048, scan_mode::Fast), control);
        ASSERT_TRUE(outcome.messages.empty());
        EXPECT_EQ(foundFiles(outcome.root.get()), expected);
        EXPECT_EQ(outcome.filesListed, expected.size());
        EXPECT_GT(outcome.recordsSeen, 76u);
        EXPECT_FALSE(outcome.stoppedEarly);
        ASSERT_TRUE(outcome.ntfsDrive);
        EXPECT_TRUE(outcome.ntfsDrive->isOpen());
        EXPECT_EQ(outcome.reader, ScanReader::Ntfs);
    }
}

// A full scan examines every 1024-byte block from the table's first cluster to the volume's end:
// a copy of a deleted file's record placed there is found too, under the same folders.
TEST(NtfsScanJob, FullScanFindsARecordBeyondTheTable)
{
    const std::string fixture = test_images::fixture("ntfs-4k.img");
    QORVANE_REQUIRE_IMAGE(fixture, "ntfs-4k.img");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string image = dir.filePath("full-copy.img").toStdString();
    std::filesystem::copy_file(fixture, image, std::filesystem::copy_options::overwrite_existing);

    const uint64_t partition = 2048 * 512;
    const uint64_t volumeBytes = 4 * 1024 * 1024;
    const uint64_t target = volumeBytes - 64 * 1024; // a cluster near the end that mkntfs leaves empty
    {
        std::fstream f(image, std::ios::in | std::ios::out | std::ios::binary);
        std::vector<char> record(1024), there(1024);
        f.seekg(std::streamoff(partition + target));
        f.read(there.data(), 1024);
        ASSERT_TRUE(std::all_of(there.begin(), there.end(), [](char c) { return c == 0; }))
            << "the fixture now uses the area the copy goes to";
        ScanControl control;
        auto fast = RunFileScan(requestFor(image, fs_code::Ntfs, 2048, scan_mode::Fast), control);
        ASSERT_TRUE(fast.ntfsDrive);
        auto bytes = fast.ntfsDrive->ReadMftRecord(75); // a/b/c/deep.txt, fixed up
        ASSERT_TRUE(bytes.has_value());
        // Write it back as it lies on disk: the reader undoes the fix-up on every read.
        f.seekg(std::streamoff(partition + fast.ntfsDrive->mftRuns.front().lcn * 4096 + 75 * 1024));
        f.read(record.data(), 1024);
        f.seekp(std::streamoff(partition + target));
        f.write(record.data(), 1024);
    }

    ScanControl control;
    ScanRequest request = requestFor(image, fs_code::Ntfs, 2048, scan_mode::Full);
    request.partition->sectorCount = volumeBytes / 512; // the partition, not the rest of the disk
    ScanOutcome full = RunFileScan(request, control);
    ASSERT_TRUE(full.ntfsDrive);
    const uint64_t mftStart = uint64_t(full.ntfsDrive->mftRuns.front().lcn) * 4096;
    const uint64_t copyIndex = (target - mftStart) / 1024;
    auto found = foundFiles(full.root.get());
    ASSERT_TRUE(found.count("NTFS\\a\\b\\c\\deep.txt #2")) << "the copy was not found";
    EXPECT_EQ(found["NTFS\\a\\b\\c\\deep.txt"].id, 75u);
    EXPECT_EQ(found["NTFS\\a\\b\\c\\deep.txt #2"].id, copyIndex);
    EXPECT_EQ(found["NTFS\\a\\b\\c\\deep.txt #2"].sourcePath, "NTFS\\a\\b\\c\\");
    // Every file of the fast scan is found by the full scan as well.
    for (const auto& [path, file] : expectedFromManifest(fixture))
        EXPECT_EQ(found[path], file) << path.toStdString();
    // Afterwards the drive counts blocks from the table's first cluster, as the ids do, up to the
    // volume's end: mkntfs leaves the partition's last sector out of it, for the boot sector's copy.
    ASSERT_EQ(full.ntfsDrive->mftRuns.size(), 1u);
    EXPECT_EQ(full.ntfsDrive->mftRuns.front().length, volumeBytes - 512 - mftStart);
}

// When the table lies in several fragments, the full scan's blocks and the record numbers part
// ways: the ids stay block indices, while the folders are still found by record number.
TEST(NtfsScanJob, FragmentedTableKeepsTheFoldersInAFullScan)
{
    const std::string image = test_images::fixture("ntfs-mftfrag.img");
    QORVANE_REQUIRE_IMAGE(image, "ntfs-mftfrag.img");
    const auto expected = expectedFromManifest(image);
    ASSERT_EQ(expected.size(), 3u);
    ScanControl control;
    ScanOutcome fast = RunFileScan(requestFor(image, fs_code::Ntfs, 2048, scan_mode::Fast), control);
    EXPECT_EQ(foundFiles(fast.root.get()), expected);
    ASSERT_TRUE(fast.ntfsDrive);
    ASSERT_GT(fast.ntfsDrive->mftRuns.size(), 1u) << "the fixture's table is not fragmented";

    ScanRequest request = requestFor(image, fs_code::Ntfs, 2048, scan_mode::Full);
    request.partition->sectorCount = 8 * 2048;
    ScanOutcome full = RunFileScan(request, control);
    const auto found = foundFiles(full.root.get());
    const int64_t firstLcn = fast.ntfsDrive->mftRuns.front().lcn;
    for (const auto& [path, file] : expected) {
        SCOPED_TRACE(path.toStdString());
        auto position = fast.ntfsDrive->MapMftRecord(file.id);
        ASSERT_TRUE(position.has_value());
        const int64_t runLcn = fast.ntfsDrive->mftRuns[position->runIndex].lcn;
        const uint64_t block = (uint64_t(runLcn - firstLcn) * 4096 + position->offsetInRun) / 1024;
        ASSERT_TRUE(found.count(path));
        EXPECT_EQ(found.at(path).id, block);
        EXPECT_EQ(found.at(path).sourcePath, file.sourcePath);
        EXPECT_EQ(found.at(path).size, file.size);
    }
    EXPECT_NE(found.at("NTFS\\late\\inner\\x.txt").id, 107u);
}

// The fast scan's ids are record numbers. The table lies in two runs (16 clusters of 1 KiB at
// 2005, the rest at 4247), so the full scan, which counts 1 KiB blocks from cluster 2005, finds
// records 16 on at block 2242 on; their folders are still found by record number. A deleted file
// of a deleted folder keeps its folder (the folder's sequence number is one ahead of the file's
// reference to it).
TEST(NtfsScanJob, RealImageDftt7MatchesTheAnswerKey)
{
    const std::string image = test_images::shared("dftt-07-ntfs-undel/7-ntfs-undel.dd");
    QORVANE_REQUIRE_IMAGE(image, "DFTT #7");
    const std::map<QString, Found> byRecord = {
        {"NTFS\\frag1.dat", {1584, 29, "NTFS\\"}},
        {"NTFS\\frag2.dat", {3873, 30, "NTFS\\"}},
        {"NTFS\\sing1.dat", {780, 31, "NTFS\\"}},
        {"NTFS\\mult1.dat", {3801, 32, "NTFS\\"}},
        {"NTFS\\dir1\\dir2\\frag3.dat", {2027, 35, "NTFS\\dir1\\dir2\\"}},
        {"NTFS\\dir1\\mult2.dat", {1715, 36, "NTFS\\dir1\\"}},
        {"NTFS\\res1.dat", {101, 37, "NTFS\\"}},
        // Its folder's record now holds res1.dat: the path cannot be rebuilt.
        {"?\\sing2.dat", {1005, 38, "?\\"}},
    };
    for (const auto& [mode, idOffset] : {std::pair{scan_mode::Fast, 0}, std::pair{scan_mode::Full, 2242 - 16}}) {
        SCOPED_TRACE(mode == scan_mode::Fast ? "fast" : "full");
        ScanControl control;
        ScanOutcome outcome = RunFileScan(requestFor(image, fs_code::Ntfs, 0, mode), control);
        std::map<QString, Found> expected = byRecord;
        for (auto& [path, file] : expected)
            file.id += idOffset;
        EXPECT_EQ(foundFiles(outcome.root.get()), expected);
        EXPECT_TRUE(outcome.messages.empty());
    }
}

// Folders Secret and Proj were deleted and their records reused by the new folders Public and
// Other (sequence number 2); the deleted files below them kept references with sequence number 1.
// Deleted Old and live Live keep their files. fls lists the first two among its orphans.
TEST(NtfsScanJob, ParentRecordReusedByAnotherFolderIsUnknown)
{
    const std::string image = test_images::fixture("ntfs-reused-parent.img");
    QORVANE_REQUIRE_IMAGE(image, "ntfs-reused-parent.img");
    std::map<QString, uint64_t> record;
    for (const ManifestLine& line : readManifest(image))
        record[line.path] = line.record;
    ASSERT_EQ(record["Secret"], record["Public"]) << "the fixture's new folder did not reuse the record";
    const std::map<QString, Found> expected = {
        {"?\\plan.bin", {3000, record["Secret/plan.bin"], "?\\"}},
        {"?\\sub\\x.bin", {2500, record["Proj/sub/x.bin"], "?\\sub\\"}},
        {"NTFS\\Old\\note.bin", {2000, record["Old/note.bin"], "NTFS\\Old\\"}},
        {"NTFS\\Live\\gone.bin", {1800, record["Live/gone.bin"], "NTFS\\Live\\"}},
    };
    for (const int mode : {scan_mode::Fast, scan_mode::Full}) {
        SCOPED_TRACE(mode == scan_mode::Fast ? "fast" : "full");
        ScanControl control;
        ScanOutcome outcome = RunFileScan(requestFor(image, fs_code::Ntfs, 2048, mode), control);
        EXPECT_EQ(foundFiles(outcome.root.get()), expected);
        EXPECT_TRUE(outcome.messages.empty());
    }
}

TEST(NtfsScanJob, CancelDuringTheSweepKeepsWhatWasFound)
{
    const std::string image = test_images::fixture("ntfs-4k.img");
    QORVANE_REQUIRE_IMAGE(image, "ntfs-4k.img");
    ScanControl control;
    control.onCounts = [&](uint64_t, uint64_t deleted) {
        if (deleted == 2)
            control.running = false; // Cancel in the progress dialog
    };
    ScanOutcome outcome = RunFileScan(requestFor(image, fs_code::Ntfs, 2048, scan_mode::Fast), control);
    EXPECT_EQ(outcome.filesListed, 2u);
    EXPECT_EQ(foundFiles(outcome.root.get()).size(), 2u);
    EXPECT_TRUE(outcome.stoppedEarly);
    EXPECT_LT(outcome.recordsSeen, 100u);
}

// The bar steps when records seen / (records to examine / 50) changes, tested once per chunk of
// 100 clusters (50 records at 512-byte clusters). Fast: the table's 77 records give a step of 1
// record and chunks at 0 and 50, so one step. Full: 4079 records to the volume's end give a
// step of 81 records; chunks at 0, 50, ..., 4050 reach the numbers 1 to 50, one step each.
TEST(NtfsScanJob, ProgressStepsAboutFiftyTimes)
{
    const std::string image = test_images::fixture("ntfs-512.img");
    QORVANE_REQUIRE_IMAGE(image, "ntfs-512.img");
    struct Case {
        int mode;
        uint64_t records;
        int steps;
    };
    for (const Case c : {Case{scan_mode::Fast, 77, 1}, Case{scan_mode::Full, 4079, 50}}) {
        SCOPED_TRACE(c.mode);
        ScanControl control;
        int steps = 0;
        control.onStep = [&] { ++steps; };
        ScanOutcome outcome = RunFileScan(requestFor(image, fs_code::Ntfs, 2048, c.mode), control);
        EXPECT_EQ(outcome.recordsSeen, c.records);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(NtfsScanJob, EntriesTheScanRefuses)
{
    const std::string ntfs = test_images::fixture("ntfs-4k.img");
    const std::string layout = test_images::fixture("layout.img");
    QORVANE_REQUIRE_IMAGE(ntfs, "ntfs-4k.img");
    QORVANE_REQUIRE_IMAGE(layout, "layout.img");
    ScanControl control;

    ScanRequest root = requestFor(ntfs, fs_code::Ntfs, 2048, scan_mode::Fast);
    root.rootSelected = true;
    ScanOutcome refused = RunFileScan(root, control);
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_EQ(refused.messages[0].text, root.selectDriveText);
    EXPECT_EQ(refused.messages[0].caption, root.selectDriveText);
    EXPECT_EQ(refused.reader, ScanReader::None);
    ASSERT_TRUE(refused.root);
    EXPECT_EQ(refused.root->name(), "Deleted files");
    EXPECT_TRUE(refused.root->children.empty());

    ScanRequest noRecord = root;
    noRecord.rootSelected = false;
    noRecord.partition.reset();
    ScanOutcome nothing = RunFileScan(noRecord, control);
    EXPECT_TRUE(nothing.messages.empty());
    EXPECT_TRUE(nothing.root->children.empty());

    ScanRequest optical = requestFor(ntfs, fs_code::Optical, 0, scan_mode::Fast);
    optical.partition->diskNumber = -1;
    ScanOutcome failed = RunFileScan(optical, control);
    ASSERT_EQ(failed.messages.size(), 1u);
    EXPECT_EQ(failed.messages[0].text, NotFatOrNtfsMessage().text);
    EXPECT_EQ(failed.messages[0].icon, ScanMessageIcon::Exclamation);
    EXPECT_FALSE(failed.ntfsDrive);

    // An EXT entry is handed to the NTFS reader, which refuses it: an empty tree and a message
    // that says why and points to the RAW scan.
    ScanOutcome notNtfs = RunFileScan(requestFor(layout, fs_code::Ext, 2048, scan_mode::Fast), control);
    ASSERT_EQ(notNtfs.messages.size(), 1u);
    EXPECT_EQ(notNtfs.messages[0].text, NotFatOrNtfsMessage().text);
    EXPECT_TRUE(notNtfs.messages[0].text.contains(QStringLiteral("RAW scan")));
    EXPECT_TRUE(notNtfs.root->children.empty());
    EXPECT_FALSE(notNtfs.ntfsDrive);
    EXPECT_FALSE(notNtfs.device);
    EXPECT_EQ(notNtfs.reader, ScanReader::Ntfs);
}

TEST(NtfsScanJob, OpenFailureMessages)
{
    const QString program = QStringLiteral("/opt/qorvane/qorvane-recovery");
    const ScanMessageBox denied = OpenFailureMessage(platform::Error::fromErrno(EACCES), program);
    EXPECT_EQ(denied.text, AdministratorRightsText(program));
    for (const char* word : {"root", "sudo", "pkexec", "QORVANE_DISK_IMAGES"})
        EXPECT_TRUE(denied.text.contains(QLatin1String(word))) << word;
    EXPECT_FALSE(denied.text.contains(QStringLiteral("Windows")));
    EXPECT_FALSE(denied.text.contains(QStringLiteral("Administrator")));
    EXPECT_TRUE(denied.caption.isEmpty());
    EXPECT_EQ(denied.icon, ScanMessageIcon::Exclamation);
    const ScanMessageBox missing = OpenFailureMessage(platform::Error::fromErrno(ENOENT), program);
    EXPECT_EQ(missing.text.toStdString(), std::strerror(ENOENT));
    EXPECT_EQ(missing.caption, "Error in CreateFile (scan)");
    EXPECT_EQ(missing.icon, ScanMessageIcon::Hand);
}

TEST(NtfsScanJob, ChunksAreHundredClustersUpToFourMebibytes)
{
    const std::pair<uint32_t, uint64_t> cases[] = {
        {512, 51200}, {4096, 409600}, {65536, 4u << 20}, {0x80000000u, 4u << 20}};
    for (const auto& [cluster, chunk] : cases)
        EXPECT_EQ(SweepChunkBytes(cluster), chunk) << cluster;
}

TEST(NtfsScanJob, FullScanRunArithmetic)
{
    struct Case {
        const char* name;
        int64_t mftLcn;
        uint64_t volumeBytes;
        uint32_t cluster;
        uint64_t length;
        uint32_t recordBytes;
        uint64_t records;
    };
    const Case cases[] = {
        {"8192 sectors, 1 KiB clusters, table at 1024", 1024, 8192 * 512, 1024, 3145728, 1024, 3072},
        {"the same with 4 KiB records", 1024, 8192 * 512, 1024, 3145728, 4096, 768},
        {"table beyond the volume", 5000, 8192 * 512, 1024, 0, 1024, 0},
        {"trailing part is not a record", 1, 3 * 512, 1024, 512, 1024, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataRun run = FullScanRun(uint64_t(c.mftLcn), c.volumeBytes, c.cluster);
        EXPECT_EQ(run.lcn, c.mftLcn);
        EXPECT_EQ(run.length, c.length);
        EXPECT_EQ(SweepRecordCount({run}, c.recordBytes), c.records);
    }
}

} // namespace
