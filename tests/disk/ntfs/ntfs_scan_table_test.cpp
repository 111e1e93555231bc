// Fast and full scans of NTFS volumes whose master file table cannot be taken at its word: a
// record 0 that cannot be read or used or is not the table's own (the fast scan says why and finds
// nothing, the full scan says why and still finds the files by their place), a run list with
// sparse runs, one of them a terabyte (counted, never read, and cut to what the volume holds), a
// deleted folder whose damaged name is the root's, and a table that continues in extension
// records that record 0's attribute list names (read whole; where a piece cannot be followed, the
// fast scan says how much of the table it read).
#include "tests/damage/ImagePatcher.h"
#include "tests/disk/ntfs/NtfsOracle.h"
#include "tests/disk/ntfs/NtfsScanExpectations.h"

#include "disk/ntfs/CNTFSDrive.h"
#include "disk/ntfs/NtfsScanJob.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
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
    const uint64_t otherFile = expected.at("NTFS\\docs\\d1.bin").id;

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
        // Another file's valid record in record 0's place (marked in use, so that the full scan does
        // not list it twice): its runs lead to that file's data, not back to the table.
        {"record 0 holds another file's record", intact,
         [otherFile](ImagePatcher& p) {
             p.copy(p.mftRecord(otherFile), p.mftRecord(0), 1024);
             p.put(p.mftRecord(0) + 0x16, 1, 2);
         },
         "MFT record 0: it is not the table's own record: its data does not start at cluster 4, where it lies"},
        {"record 0 named otherwise", intact,
         [](ImagePatcher& p) {
             const uint64_t name = p.attribute(0, 0x30);
             p.put(name + p.u16(name + 0x14) + 0x42 + 3 * 2, 'X', 2);
         },
         "MFT record 0: it is another file's record (\"$MFX\"), not the table's own"},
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

// Record 0's attribute list places the table's second run in record 15 and its third in record 16
// (ntfs-mftlist.img, a resident list), or both in record 15 (ntfs-mftlist-nr.img, a non-resident
// list, the table's name moved to record 16).
constexpr const char* kListFixtures[] = {"ntfs-mftlist.img", "ntfs-mftlist-nr.img"};

// The deleted files The Sleuth Kit lists for the volume (`fls -rdp`, which follows the table's
// attribute list), by the path the scan gives them; nullopt when it is not installed.
std::optional<std::set<QString>> oracleDeletedFiles(const std::string& image)
{
    if (!ntfs_oracle::available())
        return std::nullopt;
    auto listing = ntfs_oracle::run("fls -rdp -o " + std::to_string(kVolumeSector) + " " + ntfs_oracle::quoted(image));
    if (!listing)
        return std::nullopt;
    std::set<QString> paths;
    for (const QString& line : QString::fromStdString(*listing).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 2 && fields[0].mid(1, 4) == QLatin1String("/r *") && !fields[1].startsWith(QLatin1String("$OrphanFiles")))
            paths.insert(QStringLiteral("NTFS\\") + QString(fields[1]).replace(QLatin1Char('/'), QLatin1Char('\\')));
    }
    return paths;
}

// The fast scan reads every record, also those only the extension records place, and previews
// each found file as The Sleuth Kit reads it and as it was written; the full scan finds the folders
// of the files in the later runs by their record numbers.
TEST(NtfsScanTable, TableContinuedInExtensionRecordsIsReadWhole)
{
    for (const char* name : kListFixtures) {
        SCOPED_TRACE(name);
        const std::string image = test_images::fixture(name);
        QORVANE_REQUIRE_IMAGE(image, name);
        const auto expected = expectedFromManifest(image);
        ASSERT_EQ(expected.size(), 5u);

        ScanControl control;
        ScanOutcome fast = RunFileScan(requestFor(image, fs_code::Ntfs, kVolumeSector, scan_mode::Fast), control);
        ASSERT_TRUE(fast.ntfsDrive);
        CNTFSDrive& drive = *fast.ntfsDrive;
        ASSERT_EQ(drive.tableRuns().size(), 3u);
        const uint64_t inRecord0sRun = drive.tableRuns().front().length / 1024;
        ASSERT_TRUE(std::ranges::any_of(expected, [&](const auto& file) { return file.second.id >= inRecord0sRun; }))
            << "no deleted file of the fixture lies beyond record 0's own run";
        EXPECT_TRUE(fast.messages.empty());
        EXPECT_EQ(foundFiles(fast.root.get()), expected);
        EXPECT_EQ(fast.recordsSeen, drive.mftDataSize() / 1024);
        std::set<QString> paths;
        for (const auto& file : expected)
            paths.insert(file.first);
        if (const auto listed = oracleDeletedFiles(image)) {
            EXPECT_EQ(*listed, paths);
        }

        for (const ManifestLine& line : readManifest(image)) {
            if (line.kind != QLatin1String("file") || !line.deleted)
                continue;
            SCOPED_TRACE(line.path.toStdString());
            auto record = drive.ReadMftRecord(line.record);
            ASSERT_TRUE(record) << record.error().describe();
            auto data = drive.ReadFileData(*record, UINT64_MAX);
            ASSERT_TRUE(data) << data.error().describe();
            const std::string bytes(reinterpret_cast<const char*>(data->data()), data->size());
            EXPECT_TRUE(bytes == test_images::readFile((std::filesystem::path(image).parent_path() /
                                                        line.original.toStdString()).string()));
            if (const auto icat = ntfs_oracle::icat(image, kVolumeSector, line.record)) {
                EXPECT_TRUE(bytes == *icat);
            }
        }

        ScanOutcome full = RunFileScan(requestFor(image, fs_code::Ntfs, kVolumeSector, scan_mode::Full), control);
        EXPECT_TRUE(full.messages.empty());
        const auto found = foundFiles(full.root.get());
        EXPECT_EQ(found.size(), expected.size());
        for (const auto& [path, file] : expected) {
            SCOPED_TRACE(path.toStdString());
            ASSERT_TRUE(found.count(path));
            EXPECT_EQ(found.at(path).sourcePath, file.sourcePath);
            EXPECT_EQ(found.at(path).size, file.size);
        }
    }
}

// Volume offset of record N through the table's runs.
uint64_t tableRecordOffset(const CNTFSDrive& drive, uint64_t n)
{
    const auto at = drive.MapMftRecord(n);
    EXPECT_TRUE(at);
    return at ? uint64_t(drive.mftRuns[at->runIndex].lcn) * drive.clusterSize() + at->offsetInRun : 0;
}

// Entry i of record 0's resident attribute list (entries of 0x20 bytes: $STANDARD_INFORMATION,
// $FILE_NAME, the table's pieces in records 0, 15 and 16, $BITMAP).
uint64_t listEntry(ImagePatcher& p, int i)
{
    const uint64_t list = p.attribute(0, 0x20);
    return list + p.u16(list + 0x14) + 0x20 * uint64_t(i);
}

// Volume offset of the cluster holding record 0's non-resident attribute list (one run).
uint64_t listCluster(ImagePatcher& p)
{
    const uint64_t runs = p.runList(0, 0x20);
    const unsigned lengthBytes = p.u8(runs) & 0x0F, offsetBytes = p.u8(runs) >> 4;
    uint64_t lcn = 0;
    for (unsigned i = 0; i < offsetBytes; ++i)
        lcn |= uint64_t(p.u8(runs + 1 + lengthBytes + i)) << (8 * i);
    return lcn * p.ntfsClusterBytes();
}

// A piece of the table that cannot be followed leaves the fast scan with the pieces before it: it
// says which one and why, how many of the table's records it read, and points to the full scan,
// which finds every file by its place. A piece reached through an earlier extension record's piece
// is followed. Another name in the extension record that holds the table's name is no table.
TEST(NtfsScanTable, TablePiecesThatCannotBeFollowedAreSaid)
{
    const std::string resident = test_images::fixture(kListFixtures[0]);
    const std::string nonResident = test_images::fixture(kListFixtures[1]);
    QORVANE_REQUIRE_IMAGE(resident, kListFixtures[0]);
    QORVANE_REQUIRE_IMAGE(nonResident, kListFixtures[1]);
    const auto expected = expectedFromManifest(resident);
    ASSERT_EQ(expected.size(), 5u);
    ASSERT_EQ(expectedFromManifest(nonResident).size(), 5u);
    CNTFSDrive intact;
    intact.SetDriveHandle(*platform::Device::open(resident));
    intact.SetStartSector(kVolumeSector);
    ASSERT_TRUE(intact.Open());
    const uint64_t record100 = tableRecordOffset(intact, 100); // in the piece record 15 holds
    const uint64_t tableRecords = intact.mftDataSize() / 1024;

    struct Case {
        const char* name;
        std::string image;
        std::function<void(ImagePatcher&)> damage;
        std::string reason;        // empty: the table is read whole
        uint64_t recordsRead = 0;  // records of the table the fast scan examined
        bool loads = true;         // false: record 0 is refused as the table's own
    };
    const Case cases[] = {
        {"record 16 zeroed", resident, [](ImagePatcher& p) { p.fill(p.mftRecord(16), 1024, 0); },
         "MFT record 16: not a FILE record", 108},
        {"record 15 named with another sequence number", resident, [](ImagePatcher& p) { p.put(listEntry(p, 3) + 0x16, 99, 2); },
         "MFT record 15: record 0's attribute list names it with sequence number 99, it has 15", 76},
        {"record 15 free", resident, [](ImagePatcher& p) { p.put(p.mftRecord(15) + 0x16, 0, 2); },
         "MFT record 15: it is not in use", 76},
        {"record 15 belongs to record 64", resident,
         [](ImagePatcher& p) { p.put(p.mftRecord(15) + 0x20, 64 | uint64_t{1} << 48, 8); },
         "MFT record 15: it belongs to record 64, not to the table", 76},
        {"record 15's piece from another VCN", resident,
         [](ImagePatcher& p) { p.put(p.attribute(15, 0x80) + 0x10, 20, 8); },
         "MFT record 15: it holds no piece of the table from VCN 19", 76},
        {"record 16's piece claims more VCNs than its runs hold", resident,
         [](ImagePatcher& p) { p.put(p.attribute(16, 0x80) + 0x18, 31, 8); },
         "MFT record 16: its piece of the table from VCN 27 to 31 has runs of 4 clusters", 108},
        {"the list names a record the pieces before cannot reach", resident,
         [](ImagePatcher& p) { p.put(listEntry(p, 3) + 0x10, 100, 6); },
         "MFT record 100: it lies beyond the pieces of the table found before it", 76},
        {"the list ends before the table", resident, [](ImagePatcher& p) { p.put(listEntry(p, 4), 0xB0, 4); },
         "MFT record 0's attribute list names no piece of the table from VCN 27 on", 108},
        {"record 0 without a list", resident, [](ImagePatcher& p) { p.put(p.attribute(0, 0x20), 0x40, 4); },
         "MFT record 0 holds the table's first pieces and no attribute list naming the rest", 76},
        {"a list entry without a length", resident, [](ImagePatcher& p) { p.put(listEntry(p, 2) + 4, 0, 2); },
         "MFT record 0: its attribute list cannot be read (attribute list: entry 2 runs past the list)", 76},
        {"the non-resident list zeroed", nonResident, [](ImagePatcher& p) { p.fill(listCluster(p), 4096, 0); },
         "MFT record 0: its attribute list cannot be read (attribute list: entry 0 runs past the list)", 76},
        {"record 16's piece moved to record 100, in the piece record 15 holds", resident,
         [record100](ImagePatcher& p) {
             p.copy(p.mftRecord(16), record100, 1024);
             p.put(listEntry(p, 4) + 0x10, 100, 6);
         },
         "", tableRecords},
        {"the table's name in record 16 is another", nonResident,
         [](ImagePatcher& p) {
             const uint64_t name = p.attribute(16, 0x30);
             p.put(name + p.u16(name + 0x14) + 0x42 + 3 * 2, 'X', 2);
         },
         "MFT record 0: it is another file's record (\"$MFX\"), not the table's own", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string image = damagedCopy(dir, c.image, c.damage);
        ScanControl control;
        ScanOutcome fast = RunFileScan(requestFor(image, fs_code::Ntfs, kVolumeSector, scan_mode::Fast), control);
        std::map<QString, Found> reached;
        for (const auto& [path, file] : expected)
            if (file.id < c.recordsRead)
                reached[path] = file;
        EXPECT_EQ(foundFiles(fast.root.get()), reached);
        EXPECT_EQ(fast.recordsSeen, c.recordsRead);
        if (c.reason.empty()) {
            EXPECT_TRUE(fast.messages.empty());
        } else if (fast.messages.size() != 1) {
            ADD_FAILURE() << fast.messages.size() << " messages instead of one";
        } else {
            const ScanMessageBox& said = fast.messages.front();
            EXPECT_EQ(said.caption, "Scan Disk");
            const QString opening = c.loads ? QStringLiteral("The file table (MFT) of this NTFS volume continues in pieces "
                                                             "that cannot be followed (")
                                            : QStringLiteral("The file table (MFT) of this NTFS volume cannot be read (");
            EXPECT_TRUE(said.text.startsWith(opening + QString::fromStdString(c.reason) + QStringLiteral(").\n")))
                << said.text.toStdString();
            if (c.loads) {
                EXPECT_TRUE(said.text.contains(QStringLiteral("The fast scan read %1 of its %2 records")
                                                   .arg(c.recordsRead)
                                                   .arg(tableRecords)))
                    << said.text.toStdString();
            }
            EXPECT_TRUE(said.text.contains(QStringLiteral("The full scan looks for them"))) << said.text.toStdString();
        }
        EXPECT_EQ(bool(fast.ntfsDrive), c.loads); // what was found is previewed and recovered through it

        ScanOutcome full = RunFileScan(requestFor(image, fs_code::Ntfs, kVolumeSector, scan_mode::Full), control);
        EXPECT_EQ(full.filesListed, expected.size());
        EXPECT_EQ(full.messages.size(), c.loads ? 0u : 1u);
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
