// Every FAT and NTFS volume of the fixture images and of DFTT #6 and #7, scanned in fast and in
// full mode and each result recovered whole, as the Recover command runs it right after a scan:
// no file fails as reused, and where both modes list a file (the same record on the disk) they
// list it under the same path at the same size, both recover it or both fail it for the same
// reason, and the recovered bytes are the same.
#include "disk/recovery/RecoveryReasons.h"
#include "disk/recovery/RecoverySource.h"
#include "tests/disk/recovery/RecoveryTestTree.h"
#include "tests/disk/scan/ScanJobTestSupport.h"
#include "tests/support/DriveEntries.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace {

namespace fs = std::filesystem;

struct Image {
    const char* name;   // in the fixtures folder, or below the shared real images
    bool shared = false;
};

// Every image the fixture builder makes that holds a FAT or NTFS volume, and the two real ones.
const Image kImages[] = {
    {"ntfs-512.img"}, {"ntfs-4k.img"}, {"ntfs-64k.img"}, {"ntfs-4krec.img"},
    {"ntfs-mftfrag.img"},   // the table in three pieces: files and their folders in the later ones
    {"ntfs-copyout.img"},   // compressed and sparse files
    {"ntfs-faults.img"},    // a compressed file that claims a terabyte
    {"ntfs-reformat.img"},  // the full scan finds an older table's files beyond the new one
    {"hostile-ntfs.img"}, {"raw-ntfs.img"},
    {"fat12.img"}, {"fat16.img"}, {"fat32.img"}, {"preview.img"}, {"raw.img"}, {"badtable.img"},
    {"super12.img"}, {"super16.img"}, {"super32.img"}, {"fat16-dirty.img"}, {"fat16-f0.img"}, {"demo.img"},
    {"layout.img"}, {"shortebr.img"}, {"wholefat.img"}, {"wholefat32.img"}, {"wholentfs.img"},
    {"mistyped.img"}, {"mistyped-ntfs.img"}, {"ebr-emptied.img"}, {"ebr-swapped.img"}, {"ebr-linux.img"},
    {"fat-nojump.img"}, {"stale-whole.img"}, {"two-extended.img"}, {"cut-chain.img"},
    {"ntfs-mft0-intact.img"},
    {"ntfs-mft0-zeroed.img"},   // no table to load: only the full scan reads the records
    {"ntfs-reused-parent.img"}, // folders reused since their files were deleted
    {"ntfs-sparse-mft.img"},    // sparse runs in the table's own run list
    {"ntfs-mftlist.img"},       // the table continues in extension records: files in the later pieces
    {"ntfs-mftlist-nr.img"},    // the same through a non-resident attribute list
    {"ntfs-dot-folder.img"},    // a deleted folder whose damaged name is the root's
    {"ntfs-unsized.img"},       // no size in the boot sector; runs into the next partition
    {"raw-ntfs-mft0.img"}, {"raw-ntfs-nomap.img"},
    {"dftt-06-fat-undel/6-fat-undel.dd", true},
    {"dftt-07-ntfs-undel/7-ntfs-undel.dd", true}, // the table in two pieces
};

using Entry = test_entries::ListedEntry;

// The FAT and NTFS entries the program lists for one image.
std::vector<Entry> fileSystemEntries(const std::string& image)
{
    std::vector<Entry> entries = test_entries::listDriveEntries(image);
    std::erase_if(entries, [](const Entry& e) { return !isFatCode(e.record.fsCode) && e.record.fsCode != fs_code::Ntfs; });
    return entries;
}

struct ModeRun {
    ScanOutcome outcome;
    RecoveryStats stats;
    QTemporaryDir destination;
    std::map<const FileNode*, CopyOutResult> results;
    std::vector<const FileNode*> files;         // in walk order
    std::map<uint64_t, const FileNode*> byId;   // NTFS: one file per record
    bool readable = false;                      // the scan left a reader to recover through
};

void scanAndRecover(const Entry& entry, int mode, ModeRun& run)
{
    ScanRequest request;
    request.mode = mode;
    request.entryText = entry.text;
    request.partition = entry.record;
    scan_test::ScanRecovery done = scan_test::scanAndRecoverAll(
        request, run.destination.path().toStdString(),
        [&](const FileNode& file, const CopyOutResult& result) { run.results[&file] = result; });
    run.outcome = std::move(done.outcome);
    run.stats = done.stats;
    run.readable = done.readable;
    ASSERT_TRUE(run.outcome.root);
    ForEachDescendant(run.outcome.root.get(), [&](FileNode* node) {
        if (node->isFolder)
            return;
        run.files.push_back(node);
        run.byId[node->id] = node;
    });
}

// Device byte where MFT record `number` starts through the fast scan's runs (the table's own),
// when the record lies whole in one run that has clusters.
std::optional<uint64_t> recordByte(const CNTFSDrive& drive, uint64_t number)
{
    const auto at = drive.MapMftRecord(number);
    if (!at)
        return std::nullopt;
    const DataRun& run = drive.mftRuns[at->runIndex];
    if (run.sparse || at->offsetInRun + drive.recordSize() > run.length)
        return std::nullopt;
    return uint64_t(run.lcn) * drive.clusterSize() + at->offsetInRun;
}

// The table record the full scan's block `block` holds, when it is one of the table's records
// whole in one run that has clusters.
std::optional<uint64_t> recordAt(const CNTFSDrive& table, uint64_t sweepStart, uint64_t block)
{
    const uint64_t byte = sweepStart + block * table.recordSize();
    uint64_t fileOffset = 0; // of the run's first byte in the table
    for (const DataRun& run : table.mftRuns) {
        const uint64_t start = uint64_t(run.lcn) * table.clusterSize();
        if (!run.sparse && byte >= start && byte - start + table.recordSize() <= run.length &&
            (fileOffset + byte - start) % table.recordSize() == 0)
            return (fileOffset + byte - start) / table.recordSize();
        fileOffset += run.length;
    }
    return std::nullopt;
}

// Record number -> the full scan's block number, for the listed files of either scan whose record
// the full scan reads as a block.
std::map<uint64_t, uint64_t> sameRecords(const ModeRun& fast, const ModeRun& full)
{
    std::map<uint64_t, uint64_t> blocks;
    const CNTFSDrive& table = *fast.outcome.ntfsDrive;
    const DataRun& sweep = full.outcome.ntfsDrive->mftRuns.front();
    const uint64_t sweepStart = uint64_t(sweep.lcn) * table.clusterSize();
    for (const auto& [number, node] : fast.byId) {
        const auto byte = recordByte(table, number);
        if (byte && *byte >= sweepStart && *byte - sweepStart < sweep.length &&
            (*byte - sweepStart) % table.recordSize() == 0)
            blocks[number] = (*byte - sweepStart) / table.recordSize();
    }
    for (const auto& [block, node] : full.byId)
        if (const auto number = recordAt(table, sweepStart, block))
            blocks[*number] = block;
    return blocks;
}

QString pathOf(const FileNode& node)
{
    QStringList names;
    for (const FileNode* n = &node; n != nullptr && n->parent != nullptr; n = n->parent)
        names.prepend(n->name());
    return names.join(QLatin1Char('\\'));
}

// One file as both modes list it: the same path and size, the same outcome, the same bytes.
void expectSameFile(const ModeRun& fast, const FileNode& one, const ModeRun& full, const FileNode& other)
{
    SCOPED_TRACE(pathOf(one).toStdString());
    EXPECT_EQ(pathOf(one).toStdString(), pathOf(other).toStdString());
    EXPECT_EQ(one.size, other.size);
    const CopyOutResult& a = fast.results.at(&one);
    const CopyOutResult& b = full.results.at(&other);
    EXPECT_EQ(a.ok, b.ok);
    EXPECT_EQ(a.reason.toStdString(), b.reason.toStdString());
    if (a.ok && b.ok) {
        EXPECT_TRUE(recovery_test::sameContent(fast.destination.filePath(a.path).toStdString(),
                                               full.destination.filePath(b.path).toStdString()));
    }
}

// Right after its scan, a recovery never finds a record reused.
void expectNoneReused(const ModeRun& run)
{
    for (const RecoveryFailure& failure : run.stats.failures)
        EXPECT_NE(failure.reason.toStdString(), kRecordReusedReason) << failure.path.toStdString();
}

void expectAgree(const ModeRun& fast, const ModeRun& full)
{
    if (!fast.outcome.ntfsDrive) {
        // The FAT walk is the same in both modes: the same files in the same order.
        ASSERT_EQ(fast.files.size(), full.files.size());
        for (size_t i = 0; i < fast.files.size(); ++i) {
            EXPECT_EQ(fast.files[i]->id, full.files[i]->id);
            expectSameFile(fast, *fast.files[i], full, *full.files[i]);
        }
        return;
    }
    // NTFS: the full scan reads the table's records among its blocks; a file of the fast scan is
    // the block that holds its record, and that block, read by the full scan, is the fast scan's
    // file. Blocks elsewhere (an older table's records) are the full scan's own.
    size_t compared = 0;
    for (const auto& [record, block] : sameRecords(fast, full)) {
        const auto f = fast.byId.find(record);
        const auto b = full.byId.find(block);
        if (f == fast.byId.end() && b == full.byId.end())
            continue;
        SCOPED_TRACE("record " + std::to_string(record) + ", block " + std::to_string(block));
        EXPECT_TRUE(f != fast.byId.end()) << "only the full scan lists " << pathOf(*b->second).toStdString();
        EXPECT_TRUE(b != full.byId.end()) << "only the fast scan lists " << pathOf(*f->second).toStdString();
        if (f != fast.byId.end() && b != full.byId.end()) {
            expectSameFile(fast, *f->second, full, *b->second);
            ++compared;
        }
    }
    EXPECT_EQ(compared, fast.files.size()) << "fast-scan files the full scan does not read as blocks";
}

TEST(ScanModesAgree, FastAndFullRecoveriesAgreeOnEveryVolume)
{
    for (const Image& image : kImages) {
        SCOPED_TRACE(image.name);
        const std::string path = image.shared ? test_images::shared(image.name) : test_images::fixture(image.name);
        if (path.empty()) {
            // The real images are read from ../shared, the NTFS ones need ntfs_tool to be built.
            std::printf("%s is not available: not compared\n", image.name);
            continue;
        }
        const auto entries = fileSystemEntries(path);
        EXPECT_FALSE(entries.empty()) << "no FAT or NTFS volume listed";
        for (const Entry& entry : entries) {
            SCOPED_TRACE(entry.text.toStdString());
            ModeRun fast, full;
            scanAndRecover(entry, scan_mode::Fast, fast);
            scanAndRecover(entry, scan_mode::Full, full);
            expectNoneReused(fast);
            expectNoneReused(full);
            if (!HasFatalFailure() && fast.readable && full.readable)
                expectAgree(fast, full);
        }
    }
}

} // namespace
