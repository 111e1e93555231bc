// Partition tables whose labels disagree with the volumes they hold: the enumeration lists what
// each volume's boot sector says whatever the type byte, every partition of every extended chain
// whatever slot of its record it stands in, and a table in front of a stale whole-disk boot
// sector; The Sleuth Kit's `mmls` listing of the same image is the oracle for which partitions
// there are.
#include "tests/support/DriveEntries.h"
#include "tests/support/SleuthKitListings.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test_entries::ListedEntry;

struct Listed {
    const char* text;
    int32_t fsCode;
    uint64_t start;
    uint64_t count;
    uint16_t type;
    int32_t number;
};

struct Disk {
    const char* image;
    std::vector<Listed> entries;
};

void expectListing(const Disk& disk)
{
    SCOPED_TRACE(disk.image);
    const std::string image = test_images::fixture(disk.image);
    QORVANE_REQUIRE_IMAGE(image, disk.image);
    const std::vector<ListedEntry> listed = test_entries::listDriveEntries(image);
    ASSERT_EQ(listed.size(), disk.entries.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        const Listed& want = disk.entries[i];
        const PartitionRecord& got = listed[i].record;
        SCOPED_TRACE(want.text);
        EXPECT_EQ(listed[i].text.toStdString(), want.text);
        EXPECT_EQ(got.fsCode, want.fsCode);
        EXPECT_EQ(got.startSector, want.start);
        EXPECT_EQ(got.sectorCount, want.count);
        EXPECT_EQ(got.partitionType, want.type);
        EXPECT_EQ(got.partitionNumber, want.number);
        EXPECT_EQ(got.diskNumber, 0);
    }

    // Every partition mmls finds is listed, at its place and with its size, and nothing else.
    const auto oracle = sleuth_kit::partitions(image + ".mmls");
    if (oracle.empty())
        return; // The Sleuth Kit was not installed when the image was built
    ASSERT_EQ(oracle.size(), listed.size());
    for (size_t i = 0; i < oracle.size(); ++i) {
        EXPECT_EQ(listed[i].record.startSector, oracle[i].start) << i;
        EXPECT_EQ(listed[i].record.sectorCount, oracle[i].length) << i;
    }
}

// The type byte says EXT, FAT12, FAT32, FAT16, NTFS or nothing the program knows; the boot sector
// says otherwise, and wins. A FAT boot sector counts by the fields a FAT driver checks, whatever
// its jump instruction; one that no driver would mount leaves the type byte to name the entry.
TEST(DriveEnumerator, TheBootSectorDecidesWhatAPartitionHolds)
{
    const Disk disks[] = {
        {"fat-nojump.img", {{"fat-nojump.img #1 (FAT16)", fs_code::Fat16, 2048, 16384, 0x0C, 1}}},
        {"fat-noreserved.img", {{"fat-noreserved.img #1 (FAT16)", fs_code::Fat16, 2048, 16384, 0x06, 1}}},
        {"exfat.img", {{"exfat.img #1 (exFAT)", fs_code::ExFat, 2048, 16384, 0x07, 1}}},
        {"exfat-whole.img", {{"exfat-whole.img (exFAT)", fs_code::ExFat, 0, 16384, 0, 0}}},
        {"mistyped.img",
         {{"mistyped.img #1 (FAT32)", fs_code::Fat32, 2048, 73728, 0x83, 1},
          {"mistyped.img #2 (FAT16)", fs_code::Fat16, 77824, 8192, 0x01, 2},
          {"mistyped.img #3 (FAT12)", fs_code::Fat12, 86016, 8192, 0xEF, 3},
          {"mistyped.img #5 (FAT16)", fs_code::Fat16, 96256, 8192, 0x0C, 5},
          {"mistyped.img #6 (FAT32)", fs_code::Fat32, 106496, 73728, 0x06, 6}}},
        {"mistyped-ntfs.img",
         {{"mistyped-ntfs.img #1 (NTFS)", fs_code::Ntfs, 2048, 16384, 0x06, 1},
          {"mistyped-ntfs.img #2 (NTFS)", fs_code::Ntfs, 20480, 16384, 0x27, 2}}},
    };
    for (const Disk& disk : disks)
        expectListing(disk);
}

TEST(DriveEnumerator, ReadsEverySlotOfEveryExtendedRecord)
{
    const Disk disks[] = {
        // The first record's slot 0 is empty (its partition was deleted), slot 1 links on.
        {"ebr-emptied.img",
         {{"ebr-emptied.img #1 (FAT16)", fs_code::Fat16, 2048, 8192, 0x06, 1},
          {"ebr-emptied.img #5 (FAT16)", fs_code::Fat16, 22528, 8192, 0x06, 5},
          {"ebr-emptied.img #6 (FAT16)", fs_code::Fat16, 32768, 8192, 0x06, 6}}},
        // The second record holds the link in slot 0 and its partition in slot 1.
        {"ebr-swapped.img",
         {{"ebr-swapped.img #1 (FAT16)", fs_code::Fat16, 2048, 8192, 0x06, 1},
          {"ebr-swapped.img #5 (FAT16)", fs_code::Fat16, 12288, 8192, 0x06, 5},
          {"ebr-swapped.img #6 (FAT16)", fs_code::Fat16, 22528, 8192, 0x06, 6},
          {"ebr-swapped.img #7 (FAT16)", fs_code::Fat16, 32768, 8192, 0x06, 7}}},
        // Two extended entries in the master boot record, each with a chain of its own.
        {"two-extended.img",
         {{"two-extended.img #1 (FAT16)", fs_code::Fat16, 2048, 8192, 0x06, 1},
          {"two-extended.img #5 (FAT16)", fs_code::Fat16, 12288, 8192, 0x06, 5},
          {"two-extended.img #6 (FAT16)", fs_code::Fat16, 22528, 8192, 0x06, 6},
          {"two-extended.img #7 (FAT16)", fs_code::Fat16, 34816, 8192, 0x06, 7},
          {"two-extended.img #8 (FAT16)", fs_code::Fat16, 45056, 8192, 0x06, 8}}},
        // The master boot record's extended entry has the Linux type 0x85.
        {"ebr-linux.img",
         {{"ebr-linux.img #1 (FAT16)", fs_code::Fat16, 2048, 8192, 0x06, 1},
          {"ebr-linux.img #5 (FAT16)", fs_code::Fat16, 12288, 8192, 0x06, 5},
          {"ebr-linux.img #6 (FAT16)", fs_code::Fat16, 22528, 8192, 0x06, 6},
          {"ebr-linux.img #7 (FAT16)", fs_code::Fat16, 32768, 8192, 0x06, 7}}},
    };
    for (const Disk& disk : disks)
        expectListing(disk);
}

// A stick formatted whole and then partitioned by a script keeps its old boot sector in front of
// the new table: the table is read, as Linux reads it, and the old whole-disk volume is not listed.
TEST(DriveEnumerator, APartitionTableBeatsAStaleWholeDiskBootSector)
{
    expectListing({"stale-whole.img", {{"stale-whole.img #1 (FAT32)", fs_code::Fat32, 2048, 129024, 0x0C, 1}}});
}

} // namespace
