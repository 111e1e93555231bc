// Fast and full scans of NTFS volumes whose master file table cannot be taken at its word: a
// record 0 that cannot be read or used (the fast scan says why and finds nothing, the full scan
// says why and still finds the files by their place), a run list with sparse runs, one of them a
// terabyte (counted, never read, and cut to what the volume holds), and a deleted folder whose
// damaged name is the root's.
#include "tests/damage/ImagePatcher.h"
#include "tests/disk/ntfs/NtfsOracle.h"
#include "tests/disk/ntfs/NtfsScanExpectations.h"

#include "disk/ntfs/CNTFSDrive.h"
#include "disk/ntfs/NtfsScanJob.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <map>
#include <set>

namespace {

using namespace scan_test;
using damage::ImagePatcher;

constexpr uint64_t kVolumeSector = 2048;

// A copy of `fixture` with `damage` applied to its volume, in `dir`.
std::string damagedCopy(const QTemporaryDir& dir, const std::string& fixture,
                        const std::function<void(ImagePatcher&)>& damage)
{
    const std::string image = dir.filePath("damaged.img").toStdString();
    std::filesystem::copy_file(fixture, image, std::filesystem::copy_options::overwrite_existing);
    ImagePatcher patcher(image, kVolumeSector * 512);
    damage(patcher);
    return image;
}

TEST(NtfsScanTable, UnloadableRecord0IsSaidAndTheFullScanStillFindsTheFiles)
{
    const std::string intact = test_images::fixture("ntfs-mft0-intact.img");
    const std::string zeroed = test_images::fixture("ntfs-mft0-zeroed.img");
    QORVANE_REQUIRE_IMAGE(intact, "ntfs-mft0-intact.img");
    QORVANE_REQUIRE_IMAGE(zeroed, "ntfs-mft0-zeroed.img");
    const auto expected = expectedFromManifest(intact);
    ASSERT_EQ(expected.size(), 15u);
    ASSERT_EQ(expectedFromManifest(zeroed), expected);

    struct Case {
        const char* name;
        std::string image;
        std::function<void(ImagePatcher&)> damage; // applied to a copy when set
        std::string reason;                        // empty: the table loads
        std::vector<QString> parserMessages = {};  // the record parser's boxes before ours
        bool fullFindsAll = true;
    };
    const Case cases[] = {
        {"intact", intact, {}, ""},
        {"record 0 zeroed", zeroed, {}, "MFT record 0: not a FILE record"},
        {"record 0 signature BAAD", intact, [](ImagePatcher& p) { p.put(p.mftRecord(0), 0x44414142, 4); },
         "MFT record 0: not a FILE record"},
        {"record 0 update-sequence array outside", intact, [](ImagePatcher& p) { p.put(p.mftRecord(0) + 4, 0x3FF, 2); },
         "MFT record 0: update-sequence array outside the record"},
        {"run header 0xFF", intact, [](ImagePatcher& p) { p.put(p.runList(0, 0x80), 0xFF, 1); },
         "MFT record 0: data runs: run header field wider than 8 bytes"},
        {"runs beyond the volume", intact,
         [](ImagePatcher& p) {
             const uint64_t r = p.runList(0, 0x80);
             p.put(r, 0x41, 1); p.put(r + 1, 0x13, 1); p.put(r + 2, 0x7FFFFFF0, 4); p.put(r + 6, 0, 1);
         },
         "MFT record 0: it lists no runs of the table inside the volume"},
        // Nothing lies past record 0 either: the full scan has nothing to find by place.
        {"image ends inside record 0", intact, [](ImagePatcher& p) { p.truncateVolumeAt(p.mftRecord(0) + 600); },
         "MFT record 0: only 600 of its 1024 bytes could be read", {"ERROR_INVALID_PARAMETER6"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string image = c.damage ? damagedCopy(dir, c.image, c.damage) : c.image;
        for (const int mode : {scan_mode::Fast, scan_mode::Full}) {
            SCOPED_TRACE(mode == scan_mode::Fast ? "fast" : "full");
            ScanControl control;
            ScanOutcome outcome = RunFileScan(requestFor(image, fs_code::Ntfs, kVolumeSector, mode), control);
            const bool loads = c.reason.empty();
            const bool finds = loads || (mode == scan_mode::Full && c.fullFindsAll);
            const std::map<QString, Found> none;
            EXPECT_EQ(foundFiles(outcome.root.get()), finds ? expected : none);
            EXPECT_EQ(outcome.filesListed, finds ? 15u : 0u);
            std::vector<QString> texts;
            for (const ScanMessageBox& m : outcome.messages)
                texts.push_back(m.text);
            if (loads) {
                EXPECT_TRUE(texts.empty());
                continue;
            }
            ASSERT_EQ(texts.size(), c.parserMessages.size() + 1);
            EXPECT_TRUE(std::equal(c.parserMessages.begin(), c.parserMessages.end(), texts.begin()));
            const ScanMessageBox& said = outcome.messages.back();
            EXPECT_EQ(said.caption, "Scan Disk");
            EXPECT_TRUE(said.text.startsWith(QStringLiteral("The file table (MFT) of this NTFS volume cannot be read (")
                                             + QString::fromStdString(c.reason) + QStringLiteral(").\n")))
                << said.text.toStdString();
            if (mode == scan_mode::Fast) {
                EXPECT_TRUE(said.text.contains(QStringLiteral("The full scan looks for them"))) << said.text.toStdString();
                EXPECT_FALSE(outcome.ntfsDrive);
            } else {
                EXPECT_TRUE(said.text.contains(QStringLiteral("by their place on the volume instead")));
                ASSERT_TRUE(outcome.ntfsDrive);
                EXPECT_TRUE(outcome.ntfsDrive->isOpen()); // for Preview and Recover of what it found
            }
        }
    }
}

// The table's run list, patched: records 16-23 lie in a sparse run, the rest of the table follows
// it, and a sparse run of 2^28 clusters (1 TiB) ends the list; the data size claims it all. The
// sparse records are counted, so the files after them keep their record numbers (what
// ntfsundelete shows for this image), and the terabyte is cut to the volume's 2047 clusters.
TEST(NtfsScanTable, SparseRunsOfTheTableAreCountedNotSwept)
{
    const std::string image = test_images::fixture("ntfs-sparse-mft.img");
    QORVANE_REQUIRE_IMAGE(image, "ntfs-sparse-mft.img");
    const auto expected = expectedFromManifest(image);
    ASSERT_EQ(expected.size(), 15u);
    constexpr uint64_t kVolumeBytes = 2047 * 4096;

    CNTFSDrive drive;
    drive.SetDriveHandle(*platform::Device::open(image));
    drive.SetStartSector(kVolumeSector);
    ASSERT_TRUE(drive.Open());
    const DataRunList& runs = drive.tableRuns();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_TRUE(runs[1].sparse);
    EXPECT_EQ(runs[1].length, 2u * 4096);
    EXPECT_TRUE(runs[3].sparse);
    ASSERT_EQ(SweepRecordCount(runs, 1024), kVolumeBytes / 1024) << "the table is not cut to the volume";

    struct Case {
        int mode;
        uint64_t recordsSeen;
    };
    // The full scan examines every block from the table's first cluster (4) to the volume's end
    // (the boot sector's 16383 sectors; the partition the request names reaches to the disk's end).
    const uint64_t bootSectorBytes = 16383 * 512;
    for (const Case c : {Case{scan_mode::Fast, kVolumeBytes / 1024}, Case{scan_mode::Full, (bootSectorBytes - 4 * 4096) / 1024}}) {
        SCOPED_TRACE(c.mode == scan_mode::Fast ? "fast" : "full");
        ScanControl control;
        ScanOutcome outcome = RunFileScan(requestFor(image, fs_code::Ntfs, kVolumeSector, c.mode), control);
        EXPECT_EQ(foundFiles(outcome.root.get()), expected);
        EXPECT_EQ(outcome.recordsSeen, c.recordsSeen);
        EXPECT_TRUE(outcome.messages.empty());
        EXPECT_FALSE(outcome.stoppedEarly);
    }
}

} // namespace

// The deleted folder /x, whose record's name was damaged to "." after the deletions, is not the
// root folder: its files, and its subfolder's, go under "?" (where The Sleuth Kit lists them as
// orphans), and are recovered from there, not failed as reused.
TEST(NtfsScanTable, ADeletedFolderNamedDotIsNotTheRoot)
{
    const std::string image = test_images::fixture("ntfs-dot-folder.img");
    QORVANE_REQUIRE_IMAGE(image, "ntfs-dot-folder.img");
    std::map<QString, ManifestLine> manifest;
    for (const auto& line : readManifest(image))
        manifest[line.path] = line;
    struct Placed {
        QString made;   // where the file was made
        QString folder; // the scan's source path
        QString oracle; // The Sleuth Kit's path, its orphans taken as "?"
        std::string written;
    };
    const Placed placed[] = {
        {"live/a.bin", "NTFS\\live\\", "live/a.bin", "live/a.bin"},
        {"x/b.bin", "?\\", "?/b.bin", "b.bin"},
        {"x/c.bin", "?\\", "?/c.bin", "c.bin"},
        {"x/sub/d.bin", "?\\sub\\", "?/sub/d.bin", "sub/d.bin"},
    };
    std::map<QString, Found> expected;
    std::set<QString> oracle;
    for (const Placed& p : placed) {
        const ManifestLine& line = manifest.at(p.made);
        expected[p.folder + p.made.section('/', -1)] = {line.size, line.record, p.folder};
        oracle.insert(p.oracle);
    }
    if (ntfs_oracle::available()) {
        auto listing = ntfs_oracle::run("fls -rdp -o " + std::to_string(kVolumeSector) + " " + ntfs_oracle::quoted(image));
        ASSERT_TRUE(listing);
        std::set<QString> listed;
        for (const QString& line : QString::fromStdString(*listing).split('\n', Qt::SkipEmptyParts)) {
            const QString path = line.section('\t', 1);
            if (line.startsWith(QStringLiteral("-/r")) && !path.contains(QStringLiteral("OrphanFile-")))
                listed.insert(QString(path).replace(QStringLiteral("$OrphanFiles/"), QStringLiteral("?/")));
        }
        EXPECT_EQ(listed, oracle);
    }

    for (const int mode : {scan_mode::Fast, scan_mode::Full}) {
        SCOPED_TRACE(mode == scan_mode::Fast ? "fast" : "full");
        QTemporaryDir destination;
        const ScanRecovery run = scanAndRecoverAll(requestFor(image, fs_code::Ntfs, kVolumeSector, mode),
                                                   destination.path().toStdString());
        ASSERT_TRUE(run.readable);
        EXPECT_EQ(foundFiles(run.outcome.root.get()), expected);
        EXPECT_EQ(run.stats.recovered, std::size(placed));
        for (const RecoveryFailure& f : run.stats.failures)
            ADD_FAILURE() << f.path.toStdString() << ": " << f.reason.toStdString();
        for (const Placed& p : placed) {
            const std::string original =
                (std::filesystem::path(image).parent_path() / manifest.at(p.made).original.toStdString()).string();
            EXPECT_TRUE(test_images::readFile(destination.filePath(QString::fromStdString(p.written)).toStdString()) ==
                        test_images::readFile(original))
                << p.written;
        }
    }
}
