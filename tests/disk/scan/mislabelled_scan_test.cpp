// Fast and full scans of the entries the enumeration lists for partitions whose type byte,
// extended-record slot order, jump instruction or stale whole-disk boot sector disagrees with the
// volume, and of every extended chain: each finds exactly the deleted files that The Sleuth Kit's
// `fls` lists for the same volume. Entries no reader can read (no FAT or NTFS boot sector, a FAT
// boot sector no driver mounts, exFAT, an optical disc) end with a message that points to the RAW
// scan.
#include "tests/disk/scan/ScanJobTestSupport.h"
#include "tests/support/DriveEntries.h"
#include "tests/support/SleuthKitListings.h"

#include <gtest/gtest.h>

namespace {

using namespace scan_test;

ScanRequest requestFor(const test_entries::ListedEntry& entry, int mode)
{
    ScanRequest request;
    request.mode = mode;
    request.entryText = entry.text;
    request.partition = entry.record;
    request.totalLabel = QStringLiteral("Total files");
    request.deletedLabel = QStringLiteral("Deleted files");
    return request;
}

// Whether the scan's path of a file (below the root, "\\"-separated, NTFS paths with the entry's
// name in front) ends with the path fls lists.
bool endsWithListed(const QString& listed, const QString& ours)
{
    const QStringList parts = ours.split(QLatin1Char('\\'));
    const qsizetype n = listed.count(QLatin1Char('/')) + 1;
    return parts.size() >= n && sleuth_kit::samePath(listed, parts.mid(parts.size() - n).join(QLatin1Char('\\')));
}

TEST(FileScanJob, MislabelledPartitionsAreScannedByTheirVolumesReader)
{
    for (const char* name : {"mistyped.img", "mistyped-ntfs.img", "ebr-emptied.img", "ebr-swapped.img",
                             "ebr-linux.img", "fat-nojump.img", "stale-whole.img", "two-extended.img",
                             "cut-chain.img"}) {
        SCOPED_TRACE(name);
        const std::string image = test_images::fixture(name);
        QORVANE_REQUIRE_IMAGE(image, name);
        const auto entries = test_entries::listDriveEntries(image);
        ASSERT_FALSE(entries.empty());
        for (const auto& entry : entries) {
            SCOPED_TRACE(entry.text.toStdString());
            const auto listed =
                sleuth_kit::deletedFiles(image + "." + std::to_string(entry.record.startSector) + ".fls");
            if (listed.empty())
                GTEST_SKIP() << "no listing of The Sleuth Kit beside " << name;
            for (int mode : {scan_mode::Fast, scan_mode::Full}) {
                SCOPED_TRACE(mode == scan_mode::Fast ? "fast" : "full");
                ScanControl control;
                ScanOutcome outcome = RunFileScan(requestFor(entry, mode), control);
                EXPECT_TRUE(outcome.messages.empty()) << outcome.messages.front().text.toStdString();
                EXPECT_EQ(outcome.reader, isFatCode(entry.record.fsCode) ? ScanReader::Fat : ScanReader::Ntfs);
                const auto ours = foundFiles(outcome.root.get());
                EXPECT_EQ(ours.size(), listed.size());
                for (const auto& [path, size] : listed) {
                    const bool found = std::any_of(ours.begin(), ours.end(), [&](const auto& f) {
                        return endsWithListed(path, f.first) && f.second.size == size;
                    });
                    EXPECT_TRUE(found) << path.toStdString() << " (" << size << " bytes) is missing";
                }
            }
        }
    }
}

TEST(FileScanJob, EntriesNoReaderCanReadPointToTheRawScan)
{
    std::string disks;
    for (const char* name : {"layout.img", "exfat.img", "fat-noreserved.img"}) {
        const std::string image = test_images::fixture(name);
        QORVANE_REQUIRE_IMAGE(image, name);
        disks += (disks.empty() ? "" : ":") + image;
    }
    const std::string optical = test_images::fixture("raw-optical.iso");
    QORVANE_REQUIRE_IMAGE(optical, "raw-optical.iso");
    const auto entries = test_entries::listDriveEntries(disks, optical);
    struct Case {
        const char* what;
        QString text;
        ScanMessageBox message;
    } cases[] = {
        {"a 0x83 partition whose boot sector is neither FAT nor NTFS", QStringLiteral("layout.img #8 (EXT)"),
         NotFatOrNtfsMessage()},
        {"an exFAT volume in a partition typed NTFS", QStringLiteral("exfat.img #1 (exFAT)"), NotFatOrNtfsMessage()},
        {"a FAT16 partition whose boot sector gives no reserved sector", QStringLiteral("fat-noreserved.img #1 (FAT16)"),
         UnusableFatBootSectorMessage(QStringLiteral("it gives 0 reserved sectors, where the boot sector itself is one"))},
        {"an optical disc", QString::fromStdString(optical), NotFatOrNtfsMessage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.text == c.text; });
        ASSERT_NE(entry, entries.end());
        for (int mode : {scan_mode::Fast, scan_mode::Full}) {
            SCOPED_TRACE(mode == scan_mode::Fast ? "fast" : "full");
            ScanControl control;
            ScanOutcome outcome = RunFileScan(requestFor(*entry, mode), control);
            ASSERT_EQ(outcome.messages.size(), 1u);
            EXPECT_EQ(outcome.messages[0].text, c.message.text);
            EXPECT_EQ(outcome.messages[0].caption, c.message.caption);
            EXPECT_EQ(outcome.messages[0].icon, ScanMessageIcon::Exclamation);
            EXPECT_TRUE(outcome.root->children.empty());
            EXPECT_EQ(outcome.filesListed, 0u);
            EXPECT_FALSE(outcome.device);
            EXPECT_FALSE(outcome.ntfsDrive);
            EXPECT_FALSE(outcome.fatVolume);
        }
    }
}

} // namespace
