// Drive enumeration on real images from the fixture builder and on hand-made partition tables:
// entries, texts, records, order, failure codes, and the guards of the extended chain.
#include "disk/partitions/DriveEntryName.h"
#include "disk/partitions/DriveEnumerator.h"
#include "platform/DiskCatalogue.h"
#include "platform/MountTable.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace {

// Pairs the text and the record handed to one InsertPartitionItem call, so a test can check both
// in the order they arrived.
struct Entry {
    std::string text;
    PartitionRecord record;
};

// Records every DriveSink callback instead of drawing anything, so a test can inspect after
// ScanLogicalDrives returns what was inserted, when the first item was selected, how often the
// root was expanded and which problems were reported.
class RecordingSink : public DriveSink {
public:
    void InsertPartitionItem(const QString& text, const PartitionRecord& record) override
    {
        // The text is stored as std::string so that EXPECT_EQ can compare it with the plain string
        // literals in the expectations.
        entries.push_back({text.toStdString(), record});
    }
    // Stores how many entries existed at the moment of the call, not a flag. The value {1} in the
    // tests therefore means one selection, made right after the first entry went in.
    void SelectFirstItem() override { selectedAfter.push_back(entries.size()); }
    // A count rather than a bool, so the tests can require exactly one expansion per scan even
    // when several disks are listed.
    void ExpandRoot() override { ++expanded; }
    void ReportProblem(const QString& message) override { problems.push_back(message.toStdString()); }

    std::vector<Entry> entries;
    std::vector<size_t> selectedAfter;
    int expanded = 0;
    std::vector<std::string> problems;
};

// Sets the image variables for one test and restores them afterwards.
class ImageEnvironment {
public:
    // The variables are overwritten (third argument 1), so each test sees only the disks it names.
    // Callers join several disk paths with ':', and the optical list defaults to an empty string.
    ImageEnvironment(const std::string& disks, const std::string& optical = "")
    {
        ::setenv(platform::kDiskImagesVariable, disks.c_str(), 1);
        ::setenv(platform::kOpticalImagesVariable, optical.c_str(), 1);
    }
    // Both variables are removed rather than set back to earlier values. A later test starts with
    // neither set unless it builds its own ImageEnvironment.
    ~ImageEnvironment()
    {
        ::unsetenv(platform::kDiskImagesVariable);
        ::unsetenv(platform::kOpticalImagesVariable);
    }
};

// One expected entry. fsCode uses the numeric codes the enumerator assigns, as these tests pin
// them: 50 for NTFS, 12, 16 and 32 for the FAT sizes, and 131 for the EXT entry, which equals its
// type byte 0x83.
struct Expected {
    const char* text;
    int fsCode;
    uint64_t start;
    uint64_t count;
    uint16_t type;
};

// Checks every recorded entry field by field against the expectation. All of them must carry the
// same disk number.
void expectEntries(const RecordingSink& sink, const std::vector<Expected>& expected, int diskNumber)
{
    // ASSERT_EQ returns from this void helper on a size mismatch, so the loop below never indexes
    // past sink.entries.
    ASSERT_EQ(sink.entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Tags each failure with the entry's index, because several entries share a type and would
        // otherwise be hard to tell apart.
        SCOPED_TRACE(i);
        const auto& e = sink.entries[i];
        EXPECT_EQ(e.text, expected[i].text);
        EXPECT_EQ(e.record.fsCode, expected[i].fsCode);
        EXPECT_EQ(e.record.startSector, expected[i].start);
        EXPECT_EQ(e.record.sectorCount, expected[i].count);
        EXPECT_EQ(e.record.partitionType, expected[i].type);
        EXPECT_EQ(e.record.diskNumber, diskNumber);
    }
}

TEST(DriveEnumerator, ListsPrimaryThenLogicalPartitionsOfKnownTypes)
{
    auto image = test_images::fixture("layout.img");
    QORVANE_REQUIRE_IMAGE(image, "layout.img");
    ImageEnvironment env(image);
    RecordingSink sink;
    // The scan's result converts to bool; it is true when disk 0 could be read.
    ASSERT_TRUE(ScanLogicalDrives(sink));
    // The primary after the extended entry is listed too, as the FAT16 volume its boot sector
    // describes (its type byte says FAT32); type 0x27 without a volume is not listed.
    expectEntries(sink,
                  {{"layout.img #1 (NTFS)", 50, 2048, 8192, 0x07},
                   {"layout.img #2 (FAT16)", 16, 10240, 8192, 0x06},
                   {"layout.img #4 (FAT16)", 16, 219136, 8192, 0x0C},
                   {"layout.img #5 (FAT12)", 12, 20480, 8192, 0x01},
                   {"layout.img #7 (FAT32)", 32, 40960, 137216, 0x0B},
                   {"layout.img #8 (EXT)", 131, 180224, 8192, 0x83}},
                  0);
    // There are six entries in all, but the first item is selected only once, right after the
    // first insertion.
    EXPECT_EQ(sink.selectedAfter, std::vector<size_t>{1});
    EXPECT_EQ(sink.expanded, 1);
    // devicePath holds the image path exactly as it was put in the environment variable.
    EXPECT_EQ(sink.entries[0].record.devicePath, image);
    // The fourth entry is the first logical partition (#5); its reservedField is required to be
    // zero.
    EXPECT_EQ(sink.entries[3].record.reservedField, 0u);
    // Primaries take numbers 1 to 4 and logicals count on from 5. The extended entry (#3) and the
    // unlisted 0x27 logical (#6) use up numbers, which leaves gaps.
    const int32_t numbers[] = {1, 2, 4, 5, 7, 8}; // the 0x27 logical is number 6 but not listed
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(sink.entries[i].record.partitionNumber, numbers[i]) << i;
}

// An image with no partition table whose sector 0 is a volume boot sector yields one entry that
// starts at sector 0 and has wholeDisk set.
TEST(DriveEnumerator, WholeDiskVolumesTakeTheirTypeFromTheBootSector)
{
    struct Case {
        const char* image;
        const char* text;
        int fsCode;
    } cases[] = {{"wholefat.img", "wholefat.img (FAT16)", 16},
                 {"wholefat32.img", "wholefat32.img (FAT32)", 32},
                 {"wholentfs.img", "wholentfs.img (NTFS)", 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        auto image = test_images::fixture(c.image);
        QORVANE_REQUIRE_IMAGE(image, c.image);
        ImageEnvironment env(image);
        RecordingSink sink;
        ASSERT_TRUE(ScanLogicalDrives(sink));
        ASSERT_EQ(sink.entries.size(), 1u);
        const auto& r = sink.entries[0].record;
        EXPECT_EQ(sink.entries[0].text, c.text);
        EXPECT_EQ(r.fsCode, c.fsCode);
        EXPECT_EQ(r.startSector, 0u);
        EXPECT_TRUE(r.wholeDisk);
        // Only a nonzero size is required, since each image has its own length.
        EXPECT_GT(r.sectorCount, 0u);
    }
}

// wholefat gives 1 entry and layout gives 6, and the optical image adds one more at the end: 1 + 6
// + 1 = 8.
TEST(DriveEnumerator, DisksAreNumberedInCatalogueOrderAndOpticalDrivesComeLast)
{
    auto whole = test_images::fixture("wholefat.img");
    auto layout = test_images::fixture("layout.img");
    auto optical = test_images::fixture("optical.iso");
    QORVANE_REQUIRE_IMAGE(optical, "optical.iso");
    ImageEnvironment env(whole + ":" + layout, optical);
    RecordingSink sink;
    ASSERT_TRUE(ScanLogicalDrives(sink));
    ASSERT_EQ(sink.entries.size(), 8u);
    // Entry 0 is wholefat's volume (disk 0); entry 1 is layout's first partition, so disks are
    // numbered by their position in the colon-separated list.
    EXPECT_EQ(sink.entries[0].record.diskNumber, 0);
    EXPECT_EQ(sink.entries[1].record.diskNumber, 1);
    const auto& cd = sink.entries.back();
    // An optical entry is named by its full path, with no partition number and no type in
    // brackets.
    EXPECT_EQ(cd.text, optical);
    // Optical entries have -1 as both disk number and file-system code, which keeps them apart
    // from the numbered disks.
    EXPECT_EQ(cd.record.diskNumber, -1);
    EXPECT_EQ(cd.record.fsCode, -1);
    // The size is counted in the image's own 2048-byte sectors, 600 of them, not in 512-byte
    // sectors.
    EXPECT_EQ(cd.record.bytesPerSector, 2048u);
    EXPECT_EQ(cd.record.sectorCount, 600u);
    // Even with two disks and an optical drive, selection happens once, after the very first
    // entry.
    EXPECT_EQ(sink.selectedAfter, std::vector<size_t>{1});
}

// Failing to read disk 0 fails the whole scan, while failing on a later disk only stops the scan
// there.
TEST(DriveEnumerator, FailuresKeepEarlierEntries)
{
    {
        ImageEnvironment env("/nonexistent/disk0.img");
        RecordingSink sink;
        auto result = ScanLogicalDrives(sink);
        ASSERT_FALSE(result);
        // The test pins error code 2 and requires a non-empty message; no entries are inserted
        // before the failure.
        EXPECT_EQ(result.error().code, 2u);
        EXPECT_FALSE(result.error().message().empty());
        EXPECT_TRUE(sink.entries.empty());
    }
    {
        // A missing disk after disk 0 only ends the disk loop.
        ImageEnvironment env(test_images::fixture("wholefat.img") + ":/nonexistent/disk1.img");
        RecordingSink sink;
        // The scan still succeeds, and wholefat's single entry from disk 0 is kept.
        EXPECT_TRUE(ScanLogicalDrives(sink));
        EXPECT_EQ(sink.entries.size(), 1u);
    }
}

// Hand-made disks: an MBR with one extended partition whose chain is written by the caller.
class HandMadeDisk {
public:
    // Starts as all zeros, so until entry() is called there is no table, no signature and no boot
    // sector.
    explicit HandMadeDisk(size_t sectors) : bytes_(sectors * 512, 0) {}

    // Writes one 16-byte MBR slot at 0x1BE + slot*16 within the given sector. The type goes at
    // byte 4, the first LBA at bytes 8-11 and the count at bytes 12-15, both little-endian.
    // Example: sector 1, slot 1 is byte 512+446+16 = 974. The boot flag and CHS bytes stay zero,
    // every call also stamps 0x55AA at bytes 510-511, and tableSector must lie inside the disk.
    void entry(uint64_t tableSector, int slot, uint8_t type, uint32_t first, uint32_t count)
    {
        uint8_t* e = &bytes_[tableSector * 512 + 0x1BE + slot * 16];
        e[4] = type;
        for (int i = 0; i < 4; ++i) {
            e[8 + i] = static_cast<uint8_t>(first >> (8 * i));
            e[12 + i] = static_cast<uint8_t>(count >> (8 * i));
        }
        bytes_[tableSector * 512 + 510] = 0x55;
        bytes_[tableSector * 512 + 511] = 0xAA;
    }

    // The ofstream is a temporary that is destroyed, and so flushed and closed, at the end of the
    // statement. The file is therefore complete before its path is returned.
    std::string write(const QTemporaryDir& dir, const char* name) const
    {
        std::string path = dir.filePath(name).toStdString();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes_.data()),
                                                    static_cast<std::streamsize>(bytes_.size()));
        return path;
    }

    // Public so that tests can patch single bytes, such as a broken signature or a boot flag,
    // after entry() has written a slot.
    std::vector<uint8_t> bytes_;
};

TEST(DriveEnumerator, ExtendedChainIsBoundedAndLoopChecked)
{
    QTemporaryDir dir;
    // 60 extended records in a row: only the logical partitions of the first 50 are listed.
    HandMadeDisk longChain(200);
    // The extended partition starts at sector 1 and covers 190 sectors. Link entries in the chain
    // count from this sector, while each logical counts from its own record.
    longChain.entry(0, 0, 0x0F, 1, 190);
    for (uint32_t k = 0; k < 60; ++k) {
        // Record k sits at sector 1+2k. Its logical starts 1 sector past it, and its link's first
        // value 2(k+1), counted from the extended start at sector 1, points at record k+1. For
        // example, k=0 is at sector 1 and links to 1+2 = 3. The last record is at 1+2*59 = 119,
        // inside the 200 sectors.
        uint64_t ebr = 1 + 2 * k;
        longChain.entry(ebr, 0, 0x06, 1, 1);
        // The 60th record has no link, so its chain ends on its own. Listing only 50 entries can
        // then come only from the limit on chain length.
        if (k + 1 < 60)
            longChain.entry(ebr, 1, 0x05, 2 * (k + 1), 2);
    }
    // A record that links back to itself.
    HandMadeDisk loop(16);
    // The record at sector 1 holds a logical at 1+2 = 3 and a link whose first value 0, counted
    // from the extended start at sector 1, points back at sector 1 itself. The logical must be
    // listed once and the scan must end.
    loop.entry(0, 0, 0x05, 1, 10);
    loop.entry(1, 0, 0x0B, 2, 2);
    loop.entry(1, 1, 0x05, 0, 10);
    // No 0x55AA signature: no partition table at all.
    HandMadeDisk unsigned_(8);
    unsigned_.entry(0, 0, 0x06, 1, 4);
    // entry() wrote the signature, so byte 510 is cleared afterwards. The zero-filled sector 0
    // then carries no table signature and no boot sector, and nothing is listed.
    unsigned_.bytes_[510] = 0;

    struct Case {
        const char* name;
        const HandMadeDisk* disk;
        size_t entries;
    } cases[] = {{"long.img", &longChain, 50}, {"loop.img", &loop, 1}, {"unsigned.img", &unsigned_, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the disk variable afresh to its own file in the same temporary directory.
        ImageEnvironment env(c.disk->write(dir, c.name));
        RecordingSink sink;
        ASSERT_TRUE(ScanLogicalDrives(sink));
        EXPECT_EQ(sink.entries.size(), c.entries);
    }
}

// Disks as a Linux machine has them, one or two per row; every entry with its name, place and
// number, in the order of the drive tree.
TEST(DriveEnumerator, ListsTheVolumesOfEveryDiskShape)
{
    struct Listed {
        const char* text;
        int fsCode;
        uint64_t start;
        int diskNumber;
        int32_t partitionNumber;
    };
    struct Shape {
        const char* what;
        std::vector<const char*> images;
        std::vector<Listed> entries;
    };
    const Shape shapes[] = {
        {"a primary and a logical entry beyond the disk's end are skipped; the next disk is listed",
         {"badtable.img", "super16.img"},
         {{"badtable.img #1 (FAT16)", 16, 2048, 0, 1},
          {"badtable.img #3 (FAT12)", 12, 12288, 0, 3},
          {"badtable.img #6 (FAT12)", 12, 26624, 0, 6},
          {"super16.img (FAT16)", 16, 0, 1, 0}}},
        {"mkfs.fat FAT12 without a partition table", {"super12.img"}, {{"super12.img (FAT12)", 12, 0, 0, 0}}},
        {"mkfs.fat FAT32 without a partition table", {"super32.img"}, {{"super32.img (FAT32)", 32, 0, 0, 0}}},
        {"FAT16 not cleanly unmounted", {"fat16-dirty.img"}, {{"fat16-dirty.img (FAT16)", 16, 0, 0, 0}}},
        {"FAT16 for removable media", {"fat16-f0.img"}, {{"fat16-f0.img (FAT16)", 16, 0, 0, 0}}},
        {"NTFS with 4096-byte records", {"ntfs-4krec.img"}, {{"ntfs-4krec.img #1 (NTFS)", 50, 2048, 0, 1}}},
        {"NTFS quick-formatted again", {"ntfs-reformat.img"}, {{"ntfs-reformat.img #1 (NTFS)", 50, 2048, 0, 1}}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        // Builds the colon-separated disk list with no leading ':'. An image's index in
        // shape.images becomes its disk number, which the devicePath check below relies on.
        std::string disks;
        for (const char* name : shape.images) {
            const std::string image = test_images::fixture(name);
            QORVANE_REQUIRE_IMAGE(image, name);
            disks += (disks.empty() ? "" : ":") + image;
        }
        ImageEnvironment env(disks);
        RecordingSink sink;
        ASSERT_TRUE(ScanLogicalDrives(sink));
        // One expansion even when a shape lists two disks.
        EXPECT_EQ(sink.expanded, 1);
        ASSERT_EQ(sink.entries.size(), shape.entries.size());
        for (size_t i = 0; i < shape.entries.size(); ++i) {
            const Listed& want = shape.entries[i];
            const PartitionRecord& got = sink.entries[i].record;
            SCOPED_TRACE(want.text);
            EXPECT_EQ(sink.entries[i].text, want.text);
            EXPECT_EQ(got.fsCode, want.fsCode);
            EXPECT_EQ(got.startSector, want.start);
            EXPECT_EQ(got.diskNumber, want.diskNumber);
            EXPECT_EQ(got.partitionNumber, want.partitionNumber);
            // In these shapes only whole-disk entries start at sector 0, so wholeDisk can be
            // derived from the start.
            EXPECT_EQ(got.wholeDisk, want.start == 0);
            EXPECT_EQ(got.devicePath, test_images::fixture(shape.images[static_cast<size_t>(want.diskNumber)]));
        }
    }
}

// A copy of a failing disk that stopped, or a record the disk cannot read: the chain ends there,
// its logical partitions read so far stay listed, the message names the disk and the record, and
// the next disk and the optical drives are listed as ever.
TEST(DriveEnumerator, AnUnreadableExtendedRecordEndsItsChainOnly)
{
    struct Case {
        const char* image;
        std::vector<const char*> listed; // before the next disk's entry
        const char* problem;             // what the message says after the disk's path
    } cases[] = {
        {"cut-chain.img", {"cut-chain.img #1 (FAT16)", "cut-chain.img #5 (FAT16)"},
         ": the extended partition chain ends at sector 20480, whose extended boot record lies past the end of the "
         "disk; the logical partitions after it are not listed."},
        {"shortebr.img", {"shortebr.img #1 (FAT16)"},
         ": the extended partition chain ends at sector 12288, whose extended boot record was read short (100 of "
         "512 bytes); the logical partitions after it are not listed."},
    };
    const std::string next = test_images::fixture("super16.img");
    const std::string optical = test_images::fixture("optical.iso");
    QORVANE_REQUIRE_IMAGE(next, "super16.img");
    QORVANE_REQUIRE_IMAGE(optical, "optical.iso");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const std::string image = test_images::fixture(c.image);
        QORVANE_REQUIRE_IMAGE(image, c.image);
        // The damaged image is disk 0, super16 is disk 1 and the optical image follows, so the
        // test can show that the damage stays within its own disk.
        ImageEnvironment env(image + ":" + next, optical);
        RecordingSink sink;
        ASSERT_TRUE(ScanLogicalDrives(sink));
        std::vector<std::string> texts;
        for (const Entry& e : sink.entries)
            texts.push_back(e.text);
        std::vector<std::string> expected(c.listed.begin(), c.listed.end());
        expected.push_back("super16.img (FAT16)");
        expected.push_back(optical);
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(sink.expanded, 1);
        // Exactly one problem is reported, and it begins with the damaged image's full path.
        EXPECT_EQ(sink.problems, std::vector<std::string>{image + c.problem});
    }
}

// A boot sector is a whole-disk FAT volume only when every field a FAT driver relies on is sound,
// whatever its jump instruction; an MBR's boot code must not pass for one.
TEST(DriveEnumerator, WholeDiskFatNeedsASoundBootSector)
{
    // Sector 0 of super16 is reused as a known good FAT16 boot sector; each case below changes one
    // byte of it.
    const std::string super16 = test_images::fixture("super16.img");
    QORVANE_REQUIRE_IMAGE(super16, "super16.img");
    std::vector<uint8_t> boot(512);
    std::ifstream(super16, std::ios::binary).read(reinterpret_cast<char*>(boot.data()), 512);
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
        bool whole;
    } cases[] = {
        {"as mkfs.fat wrote it", 0, 0xEB, true},
        {"no jump instruction", 0, 0x33, true},
        {"no 0x55AA", 510, 0x00, true},
        {"256 bytes per sector", 0x0C, 0x01, false},
        {"8192 bytes per sector", 0x0C, 0x20, false},
        {"3 sectors per cluster", 0x0D, 3, false},
        {"no reserved sector", 0x0E, 0, false},
        {"three FATs", 0x10, 3, true},
        {"no FAT", 0x10, 0, false},
        {"media byte 0x00", 0x15, 0x00, false},
        {"media byte 0xF0", 0x15, 0xF0, true},
        {"its FATs reach past the disk's end", 0x17, 0x01, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 512 sectors is 256 KiB, enough for the reserved area and FATs but not the data area, so
        // the size checks have to consider the disk's end.
        HandMadeDisk disk(512); // room for the volume's tables, not for its data area
        std::copy(boot.begin(), boot.end(), disk.bytes_.begin());
        // Offsets follow the FAT boot-sector layout. 0x0C is the high byte of bytes-per-sector
        // (0x01 gives 256, 0x20 gives 8192 when the low byte is 0), 0x0D is sectors per cluster,
        // 0x10 the FAT count and 0x15 the media byte. 0x17, the high byte of sectors per FAT, set
        // to 1 makes each FAT at least 256 sectors long.
        disk.bytes_[c.offset] = c.value;
        // The reserved-sector count is 16 bits at 0x0E-0x0F, so both bytes must be cleared to make
        // it zero.
        if (c.offset == 0x0E)
            disk.bytes_[0x0F] = 0;
        ImageEnvironment env(disk.write(dir, "boot.img"));
        RecordingSink sink;
        ASSERT_TRUE(ScanLogicalDrives(sink));
        // Counts as a whole-disk volume only when exactly one entry is listed and that entry is
        // marked wholeDisk.
        const bool whole = sink.entries.size() == 1 && sink.entries[0].record.wholeDisk;
        EXPECT_EQ(whole, c.whole);
    }
}

// A volume's boot sector in front of four slots: they are a partition table, and beat the volume,
// only when Linux would take them for one.
TEST(DriveEnumerator, OnlyAPlausibleTableBeatsAWholeDiskBootSector)
{
    const std::string super16 = test_images::fixture("super16.img");
    QORVANE_REQUIRE_IMAGE(super16, "super16.img");
    std::vector<uint8_t> boot(512);
    std::ifstream(super16, std::ios::binary).read(reinterpret_cast<char*>(boot.data()), 512);
    struct Slot {
        uint8_t bootFlag, type;
        uint32_t first, count;
    };
    struct Case {
        const char* what;
        std::vector<Slot> written; // slot 0 on
        bool table;
    } cases[] = {
        {"one partition inside the disk", {{0x00, 0x06, 64, 256}}, true},
        {"an active partition and an extended one", {{0x80, 0x06, 64, 128}, {0x00, 0x05, 192, 256}}, true},
        {"no entry", {}, false},
        {"a boot flag that is no flag", {{0x12, 0x06, 64, 256}}, false},
        {"an entry past the disk's end", {{0x00, 0x06, 64, 1000}}, false},
        {"an entry at sector 0", {{0x00, 0x06, 0, 256}}, false},
        {"overlapping entries", {{0x00, 0x06, 64, 256}, {0x00, 0x06, 200, 100}}, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandMadeDisk disk(512);
        std::copy(boot.begin(), boot.end(), disk.bytes_.begin());
        // entry() leaves byte 0 of each slot alone, so the boot flag is written afterwards
        // straight into the slot. Example: 0x12 is neither 0x00 nor 0x80.
        for (size_t i = 0; i < c.written.size(); ++i) {
            disk.entry(0, int(i), c.written[i].type, c.written[i].first, c.written[i].count);
            disk.bytes_[0x1BE + i * 16] = c.written[i].bootFlag;
        }
        ImageEnvironment env(disk.write(dir, "stick.img"));
        RecordingSink sink;
        ASSERT_TRUE(ScanLogicalDrives(sink));
        // Even when the slots are rejected as a table, the FAT16 boot sector still gives one
        // whole-disk entry, so the list is never empty here.
        ASSERT_FALSE(sink.entries.empty());
        // A plausible table replaces the whole-disk entry with partition #1; otherwise the volume
        // is listed without a number. Example: 64 + 1000 ends past the 512-sector disk, and
        // 64..319 overlaps 200..299.
        EXPECT_EQ(sink.entries[0].record.wholeDisk, !c.table);
        EXPECT_EQ(sink.entries[0].text, c.table ? "stick.img #1 (FAT16)" : "stick.img (FAT16)");
    }
}

// Block devices are named by the partition device when it is known and otherwise by the disk name
// plus the number, with 'p' inserted after names ending in a digit (nvme0n1p2, mmcblk0p1). Images
// use the base name and '#n'. A mount point, when present, replaces either form.
TEST(DriveEntryName, NamesEntriesByMountPointBlockDeviceOrImage)
{
    struct Case {
        const char* devicePath;
        bool blockDevice;
        bool wholeDisk;
        int32_t number;
        const char* mountPoint;      // nullptr: not mounted
        const char* partitionDevice; // what sysfs names the partition, nullptr when unknown
        const char* type;
        const char* expected;
    } cases[] = {
        {"/dev/sdb", true, false, 1, nullptr, "/dev/sdb1", "FAT32", "sdb1 (FAT32)"},
        {"/dev/sdb", true, false, 5, nullptr, nullptr, "NTFS", "sdb5 (NTFS)"},
        {"/dev/nvme0n1", true, false, 2, nullptr, nullptr, "NTFS", "nvme0n1p2 (NTFS)"},
        {"/dev/mmcblk0", true, false, 1, nullptr, nullptr, "FAT32", "mmcblk0p1 (FAT32)"},
        {"/dev/sdc", true, true, 0, nullptr, nullptr, "FAT16", "sdc (FAT16)"},
        {"/dev/sdb", true, false, 1, "/media/anna/STICK", "/dev/sdb1", "FAT32", "/media/anna/STICK"},
        {"/home/anna/disk.img", false, false, 2, nullptr, nullptr, "NTFS", "disk.img #2 (NTFS)"},
        {"/home/anna/stick.img", false, true, 0, nullptr, nullptr, "FAT12", "stick.img (FAT12)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        PartitionRecord record;
        record.devicePath = c.devicePath;
        record.wholeDisk = c.wholeDisk;
        record.partitionNumber = c.number;
        // Turns a null pointer in the table into std::nullopt, so "not mounted" and "unknown
        // device" reach DriveEntryName as empty optionals.
        const auto optional = [](const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; };
        EXPECT_EQ(DriveEntryName(record, c.type, c.blockDevice, optional(c.mountPoint), optional(c.partitionDevice))
                      .toStdString(),
                  c.expected);
    }
}

// A /sys and /proc of our own in which a loop device maps one partition of an image at its byte
// offset (as `losetup -o` does) and that loop device is mounted; the real ones are not touched.
class MountedPartition {
public:
    // Builds a private system root in which loop7, device 7:7, has the image as backing file and
    // its partition's byte offset. mountinfo mounts 7:7 at mountInfoPath, and kSystemRootVariable
    // points the program at this root.
    MountedPartition(const QTemporaryDir& dir, const std::string& image, uint64_t startSector,
                     const std::string& mountInfoPath)
    {
        const std::filesystem::path root = dir.filePath("system").toStdString();
        const std::filesystem::path loop = root / "sys/block/loop7";
        std::filesystem::create_directories(loop / "loop");
        std::filesystem::create_directories(root / "proc/self");
        std::ofstream(loop / "dev") << "7:7\n";
        // The backing file is written as the image's absolute path with links resolved.
        std::ofstream(loop / "loop/backing_file") << std::filesystem::canonical(image).string() << "\n";
        // The offset is in bytes. Example: start sector 5 gives 5*512 = 2560.
        std::ofstream(loop / "loop/offset") << startSector * 512 << "\n";
        // Line one is an ordinary root mount; line two's 7:7 matches loop7's dev file. The mount
        // path appears as given, so a space must already be escaped as \040.
        std::ofstream(root / "proc/self/mountinfo")
            << "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
            << "41 22 7:7 / " << mountInfoPath << " rw,relatime shared:9 - vfat /dev/loop7 rw\n";
        ::setenv(platform::kSystemRootVariable, root.c_str(), 1);
    }
    // Removes the root variable, so later tests read no loop or mount data from this directory.
    ~MountedPartition() { ::unsetenv(platform::kSystemRootVariable); }
};

// An entry of a type the program does not know is listed only while it is mounted, and then with
// the unknown code and the type byte of its own, whatever entry came before it.
TEST(DriveEnumerator, UnknownTypeNeverInheritsTheCodeBeforeIt)
{
    QTemporaryDir dir;
    HandMadeDisk disk(16);
    // No NTFS boot sector is written, so the first entry is named NTFS with code 50 from its type
    // byte alone.
    disk.entry(0, 0, 0x07, 1, 4);
    disk.entry(0, 1, 0x27, 5, 4);
    const std::string image = disk.write(dir, "mixed.img");
    struct Case {
        const char* what;
        std::optional<uint64_t> mountedStart;
        std::vector<Expected> entries;
    } cases[] = {
        {"nothing mounted", std::nullopt, {{"mixed.img #1 (NTFS)", 50, 1, 4, 0x07}}},
        {"the unknown entry mounted", 5,
         {{"mixed.img #1 (NTFS)", 50, 1, 4, 0x07}, {"/media/anna/OLD DISK", fs_code::Unknown, 5, 4, 0x27}}},
        {"the NTFS entry mounted", 1, {{"/media/anna/OLD DISK", 50, 1, 4, 0x07}}},
    };
    // All cases scan the same image; only the mount data changes between them.
    ImageEnvironment env(image);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Held in an optional so that the fake root exists, and its variable is removed again,
        // only for the cases that mount something.
        std::optional<MountedPartition> mounted;
        if (c.mountedStart)
            mounted.emplace(dir, image, *c.mountedStart, "/media/anna/OLD\\040DISK");
        RecordingSink sink;
        ASSERT_TRUE(ScanLogicalDrives(sink));
        // When sector 5 is mounted, the 0x27 entry appears with fs_code::Unknown and its own type
        // byte, not NTFS's 50. Mounting sector 1 only renames the NTFS entry.
        expectEntries(sink, c.entries, 0);
    }
}

} // namespace
