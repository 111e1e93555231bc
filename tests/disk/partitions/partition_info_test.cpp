// The details panel's text for drive-tree entries of the fixture images: volume identity,
// partition place and number, NTFS figures checked against ntfs-3g's own count, and the parts
// left out when a volume cannot tell them.
#include "disk/partitions/DriveEnumerator.h"
#include "disk/ntfs/NtfsVolumeData.h"
#include "disk/partitions/PartitionInfo.h"
#include "disk/partitions/VolumeIdentity.h"
#include "platform/BlockDeviceName.h"
#include "platform/DiskCatalogue.h"
#include "tests/disk/ntfs/NtfsOracle.h"
#include "tests/support/DriveEntries.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace {

using Entry = test_entries::ListedEntry;

// The drive-tree entries of the images, as the enumeration gives them.
std::vector<Entry> enumerate(const std::string& disks, const std::string& optical = "")
{
    return test_entries::listDriveEntries(disks, optical);
}

const PartitionRecord* withStart(const std::vector<Entry>& entries, uint64_t startSector)
{
    for (const Entry& e : entries)
        if (e.record.startSector == startSector)
            return &e.record;
    return nullptr;
}

QString describe(const PartitionRecord& record)
{
    auto text = DescribePartition(record);
    EXPECT_TRUE(text.has_value()) << (text ? "" : text.error().describe());
    return text.value_or(QString());
}

TEST(ScaleByteCount, DividesOnlyAboveOneThousandTwentyFour)
{
    struct Case {
        int64_t bytes;
        int64_t value;
        const char* unit;
    };
    const Case cases[] = {
        {0, 0, "B"},
        {1024, 1024, "B"},
        {1025, 1, "KB"},
        {32256, 31, "KB"},
        {1048576, 1024, "KB"},
        {2097152, 2, "MB"},
        {262144, 256, "KB"},
        {1073741825, 1024, "MB"},
        {3221225472, 3, "GB"},
        {2199023255552, 2048, "GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        int64_t value = c.bytes;
        const int unit = ScaleByteCount(value);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(ByteUnitWord(unit).toStdString(), c.unit);
    }
}

TEST(PartitionInfo, FatPartitionsShowLabelSerialAndPlace)
{
    const std::string layout = test_images::fixture("layout.img");
    QORVANE_REQUIRE_IMAGE(layout, "layout.img");
    const auto entries = enumerate(layout);
    struct Case {
        uint64_t start;
        const char* text;
    };
    // mkfs.fat wrote the volume id 1234ABCD into each (305441741).
    const Case cases[] = {
        {40960, "PARTITION INFORMATION\nLabel: LAYOUT32\nFile system name: FAT32\nSerial Number: 305441741"
                "\nSize: 67 MB\nStarting offset: 20 MB\nPartition Number: 7"},
        {10240, "PARTITION INFORMATION\nLabel: LAYOUT16\nFile system name: FAT\nSerial Number: 305441741"
                "\nSize: 4 MB\nStarting offset: 5 MB\nPartition Number: 2"},
        {20480, "PARTITION INFORMATION\nLabel: LAYOUT12\nFile system name: FAT\nSerial Number: 305441741"
                "\nSize: 4 MB\nStarting offset: 10 MB\nPartition Number: 5"},
        {219136, "PARTITION INFORMATION\nLabel: AFTEREXT\nFile system name: FAT\nSerial Number: 305441741"
                 "\nSize: 4 MB\nStarting offset: 107 MB\nPartition Number: 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const PartitionRecord* record = withStart(entries, c.start);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(describe(*record).toStdString(), c.text);
    }
}

// The serial number as `fsstat` prints it: its four bytes from the highest, each in hex without
// leading zeros, the halves joined by '-' ("efde-3d3"). A byte below 0x10 makes the text
// ambiguous, so a serial is compared in that form rather than read back from it.
std::optional<std::string> fsstatSerial(const std::string& listing)
{
    std::ifstream in(listing);
    const std::regex serial("Volume Serial Number: ([0-9a-f]+-[0-9a-f]+)");
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, serial))
            return m[1].str();
    return std::nullopt;
}

std::string asFsstatPrintsIt(uint32_t serial)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x%x-%x%x", serial >> 24, (serial >> 16) & 0xFF, (serial >> 8) & 0xFF,
                  serial & 0xFF);
    return text;
}

// The panel names what the volume's boot sector holds, as the entry does: a FAT16 volume without
// a jump instruction in a partition typed FAT32, and exFAT in a partition typed NTFS.
TEST(PartitionInfo, TheBootSectorNamesTheFileSystem)
{
    struct Case {
        const char* image;
        const char* identity; // the first block up to its serial number
        uint32_t serial;      // 0: as `fsstat` reads it
    } cases[] = {
        {"fat-nojump.img", "PARTITION INFORMATION\nLabel: FAT16\nFile system name: FAT\nSerial Number: ", 0x1234ABCD},
        {"exfat.img", "PARTITION INFORMATION\nLabel: \nFile system name: exFAT\nSerial Number: ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const std::string image = test_images::fixture(c.image);
        QORVANE_REQUIRE_IMAGE(image, c.image);
        const auto entries = enumerate(image);
        ASSERT_EQ(entries.size(), 1u);
        const std::string text = describe(entries[0].record).toStdString();
        uint32_t serial = c.serial;
        if (serial == 0) {
            const auto listed = fsstatSerial(image + ".2048.fsstat");
            if (!listed)
                GTEST_SKIP() << "no fsstat listing beside " << c.image;
            std::smatch shown;
            ASSERT_TRUE(std::regex_search(text, shown, std::regex("Serial Number: (\\d+)"))) << text;
            serial = uint32_t(std::stoul(shown[1].str()));
            EXPECT_EQ(asFsstatPrintsIt(serial), *listed);
        }
        EXPECT_EQ(text, c.identity + std::to_string(serial) + "\nSize: 8 MB\nStarting offset: 1024 KB\nPartition Number: 1");
    }
}

TEST(PartitionInfo, WholeDiskVolumeStartsAtZeroWithNoNumber)
{
    const std::string whole = test_images::fixture("wholefat.img");
    QORVANE_REQUIRE_IMAGE(whole, "wholefat.img");
    const auto entries = enumerate(whole);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(describe(entries[0].record).toStdString(),
              "PARTITION INFORMATION\nLabel: WHOLE\nFile system name: FAT\nSerial Number: 195948557"
              "\nSize: 16 MB\nStarting offset: 0 B\nPartition Number: 0");
}

// A partition the volume tells nothing about keeps only the partition table's block.
TEST(PartitionInfo, UnformattedPartitionShowsOnlyItsPlace)
{
    const std::string layout = test_images::fixture("layout.img");
    QORVANE_REQUIRE_IMAGE(layout, "layout.img");
    const auto entries = enumerate(layout);
    const PartitionRecord* linux = withStart(entries, 180224);
    ASSERT_NE(linux, nullptr);
    EXPECT_EQ(describe(*linux).toStdString(), "\nSize: 4 MB\nStarting offset: 88 MB\nPartition Number: 8");
}

TEST(PartitionInfo, OpticalDriveCountsInItsOwnSectors)
{
    const std::string optical = test_images::fixture("optical.iso");
    const std::string whole = test_images::fixture("wholefat.img");
    QORVANE_REQUIRE_IMAGE(optical, "optical.iso");
    QORVANE_REQUIRE_IMAGE(whole, "wholefat.img");
    const auto entries = enumerate(whole, optical);
    ASSERT_FALSE(entries.empty());
    const PartitionRecord& record = entries.back().record;
    ASSERT_EQ(record.fsCode, fs_code::Optical);
    // 600 sectors of 2048 bytes; counted as 512-byte sectors they would make 300 KB.
    EXPECT_EQ(describe(record).toStdString(), "\nSize: 1 MB\nStarting offset: 0 B\nPartition Number: 0");
}

TEST(PartitionInfo, DeviceThatCannotBeOpenedGivesNoText)
{
    PartitionRecord record;
    EXPECT_FALSE(DescribePartition(record).has_value());
    record.devicePath = "/nonexistent-qorvane-fixture/disk0.img";
    EXPECT_FALSE(DescribePartition(record).has_value());
}

// ntfs-3g's own view of a volume: its cluster count and free clusters.
struct NtfsOracleFigures {
    uint64_t totalClusters = 0;
    uint64_t freeClusters = 0;
};

std::optional<NtfsOracleFigures> ntfsinfoFigures(const std::string& image, uint64_t startSector, const QString& dir)
{
    const std::string part = (dir + QStringLiteral("/part.img")).toStdString();
    if (!ntfs_oracle::run("dd if=" + ntfs_oracle::quoted(image) + " of=" + ntfs_oracle::quoted(part) +
                          " bs=512 skip=" + std::to_string(startSector) + " status=none"))
        return std::nullopt;
    const auto out = ntfs_oracle::run("ntfsinfo -m " + ntfs_oracle::quoted(part));
    if (!out)
        return std::nullopt;
    std::smatch total, free;
    if (!std::regex_search(*out, total, std::regex("Volume Size in Clusters: (\\d+)")) ||
        !std::regex_search(*out, free, std::regex("Free Clusters: (\\d+)")))
        return std::nullopt;
    return NtfsOracleFigures{std::stoull(total[1]), std::stoull(free[1])};
}

class PartitionInfoNtfs : public testing::TestWithParam<const char*> {};

TEST_P(PartitionInfoNtfs, ShowsVolumeAndMftFiguresOfTheBootSectorAndBitmap)
{
    const std::string image = test_images::fixture(GetParam());
    QORVANE_REQUIRE_IMAGE(image, GetParam());
    if (!ntfs_oracle::run("command -v ntfsinfo"))
        GTEST_SKIP() << "ntfsinfo is not installed";
    const auto entries = enumerate(image);
    const PartitionRecord* record = withStart(entries, 2048);
    ASSERT_NE(record, nullptr);
    QTemporaryDir dir;
    const auto oracle = ntfsinfoFigures(image, 2048, dir.path());
    ASSERT_TRUE(oracle.has_value());

    const QString text = describe(*record);
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 25) << text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("PARTITION INFORMATION"));
    EXPECT_EQ(lines[1], QStringLiteral("Label: QORVANE"));
    EXPECT_EQ(lines[2], QStringLiteral("File system name: NTFS"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Serial Number: ")));
    EXPECT_EQ(lines[4], QStringLiteral("Size: ") + (record->sectorCount == 8192 ? "4 MB" : "8 MB"));
    EXPECT_EQ(lines[5], QStringLiteral("Starting offset: 1024 KB"));
    EXPECT_EQ(lines[6], QStringLiteral("Partition Number: 1"));
    // No loop device maps a fixture image: no object line.
    EXPECT_EQ(lines[7], QStringLiteral("NTFS INFORMATION"));
    const uint64_t sectors = record->sectorCount - 1; // the last sector holds the backup boot sector
    EXPECT_EQ(lines[9], QStringLiteral("Number sectors: %1").arg(sectors));
    EXPECT_EQ(lines[10], QStringLiteral("Total Clusters: %1").arg(oracle->totalClusters));
    EXPECT_EQ(lines[11], QStringLiteral("The number of free clusters: %1").arg(oracle->freeClusters));
    EXPECT_EQ(lines[12], QStringLiteral("The number of reserved clusters: 0"));
    EXPECT_EQ(lines[13], QStringLiteral("Sector size: 512 B"));
    EXPECT_EQ(lines[15], QStringLiteral("Record size: 1024 B"));
    EXPECT_EQ(lines[17], QString());
    EXPECT_EQ(lines[18], QStringLiteral("MFT INFORMATION"));
    EXPECT_TRUE(lines.last().isEmpty()); // the block ends with a line break
}

// The panel's lines for the NTFS partition at sector 2048 of a fixture image.
QStringList ntfsPanelLines(const std::string& image)
{
    const auto entries = enumerate(image);
    const PartitionRecord* record = withStart(entries, 2048);
    EXPECT_NE(record, nullptr);
    return record ? describe(*record).split(QLatin1Char('\n')) : QStringList();
}

class NtfsMftPlaces : public testing::TestWithParam<const char*> {};

// The table's place as The Sleuth Kit gives it: the clusters istat lists for record 0's data, as
// far as the data's size reaches (istat lists one cluster more when the size is a whole number
// of clusters, and "0" where the allocation goes on past the data).
struct MftPlace {
    uint64_t firstCluster = 0;
    uint64_t lastCluster = 0;
    uint64_t mirrorCluster = 0;
};

std::optional<MftPlace> sleuthKitMftPlace(const std::string& image, uint64_t startSector)
{
    const std::string at = " -o " + std::to_string(startSector) + " " + ntfs_oracle::quoted(image);
    const auto record0 = ntfs_oracle::run("istat" + at + " 0");
    const auto volume = ntfs_oracle::run("fsstat" + at);
    std::smatch first, mirror, cluster, data;
    if (!record0 || !volume || !std::regex_search(*volume, first, std::regex("First Cluster of MFT: (\\d+)")) ||
        !std::regex_search(*volume, mirror, std::regex("First Cluster of MFT Mirror: (\\d+)")) ||
        !std::regex_search(*volume, cluster, std::regex("Cluster Size: (\\d+)")) ||
        !std::regex_search(*record0, data, std::regex("\\$DATA \\(128-\\d+\\)[^\\n]* size: (\\d+)[^\\n]*\\n([\\d \\n]+)")))
        return std::nullopt;
    const uint64_t clusterBytes = std::stoull(cluster[1]);
    uint64_t dataClusters = (std::stoull(data[1]) + clusterBytes - 1) / clusterBytes;
    MftPlace place{std::stoull(first[1]), 0, std::stoull(mirror[1])};
    std::istringstream listed(data[2].str());
    for (uint64_t lcn = 0; dataClusters > 0 && listed >> lcn; --dataClusters)
        place.lastCluster = std::max(place.lastCluster, lcn);
    return place;
}

// The MFT block's places against The Sleuth Kit's: the zone a driver keeps for the table to grow
// into begins at the cluster after the table's last one, also when the table's data ends inside it.
TEST_P(NtfsMftPlaces, AreTheOnesTheSleuthKitReads)
{
    const std::string image = test_images::fixture(GetParam());
    QORVANE_REQUIRE_IMAGE(image, GetParam());
    const auto oracle = sleuthKitMftPlace(image, 2048);
    if (!oracle)
        GTEST_SKIP() << "The Sleuth Kit is not installed";
    const QStringList lines = ntfsPanelLines(image);
    ASSERT_GE(lines.size(), 25);
    EXPECT_EQ(lines[20].toStdString(), "The starting logical cluster number: " + std::to_string(oracle->firstCluster));
    EXPECT_EQ(lines[21].toStdString(),
              "The starting logical cluster number of the MFT mirror: " + std::to_string(oracle->mirrorCluster));
    EXPECT_EQ(lines[22].toStdString(),
              "The starting logical cluster number of the MFT zone: " + std::to_string(oracle->lastCluster + 1));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PartitionInfoNtfs, testing::Values("ntfs-512.img", "ntfs-4k.img", "ntfs-64k.img"));
INSTANTIATE_TEST_SUITE_P(Fixtures, NtfsMftPlaces,
                         testing::Values("ntfs-512.img", "ntfs-4k.img", "ntfs-64k.img", "ntfs-4krec.img",
                                         "ntfs-mftfrag.img", "ntfs-mftlist.img"));

// The 4 KiB volume in full: every figure that depends on the cluster size.
TEST(PartitionInfo, NtfsFourKilobyteClusters)
{
    const std::string image = test_images::fixture("ntfs-4k.img");
    QORVANE_REQUIRE_IMAGE(image, "ntfs-4k.img");
    const QStringList lines = ntfsPanelLines(image);
    ASSERT_GE(lines.size(), 25);
    EXPECT_EQ(lines[14], QStringLiteral("Cluster size: 4096 B"));
    // A 1024-byte record is less than one cluster: the driver's integer division gives 0.
    EXPECT_EQ(lines[16], QStringLiteral("Number of clusters in a file record segment: 0"));
    EXPECT_EQ(lines[20], QStringLiteral("The starting logical cluster number: 4"));
    EXPECT_EQ(lines[21], QStringLiteral("The starting logical cluster number of the MFT mirror: 511"));
    EXPECT_TRUE(lines[19].startsWith(QStringLiteral("The length: ")));
    EXPECT_TRUE(lines[19].endsWith(QStringLiteral("KB")));
    EXPECT_FALSE(lines[19].endsWith(QStringLiteral(" KB"))); // no blank before the unit
}

// A volume made for 4 KiB sectors: its records are 4096 bytes, one cluster each.
TEST(PartitionInfo, NtfsFourKilobyteRecords)
{
    const std::string image = test_images::fixture("ntfs-4krec.img");
    QORVANE_REQUIRE_IMAGE(image, "ntfs-4krec.img");
    const QStringList lines = ntfsPanelLines(image);
    ASSERT_GE(lines.size(), 25);
    EXPECT_EQ(lines[1], QStringLiteral("Label: QORVANE"));
    EXPECT_EQ(lines[13], QStringLiteral("Sector size: 4096 B"));
    EXPECT_EQ(lines[15], QStringLiteral("Record size: 4096 B"));
    EXPECT_EQ(lines[16], QStringLiteral("Number of clusters in a file record segment: 1"));
}

// The label a FAT volume shows is its root folder's volume-label entry, as every other tool
// reports it, and the boot sector's only when the folder has none.
TEST(PartitionInfo, FatLabelComesFromTheRootFolder)
{
    struct Case {
        std::string image;
        const char* what;
        const char* label;
    };
    const Case cases[] = {
        {test_images::fixture("super16.img"), "super16.img: boot sector says NO NAME", "Label: ROOTLABEL"},
        {test_images::shared("dftt-06-fat-undel/6-fat-undel.dd"), "DFTT #6", "Label: FAT_REC_1"},
        {test_images::fixture("wholefat.img"), "wholefat.img: both places agree", "Label: WHOLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.image.empty())
            continue; // the real image lives outside the project and may be absent
        const auto entries = enumerate(c.image);
        ASSERT_EQ(entries.size(), 1u);
        const QStringList lines = describe(entries[0].record).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[1].toStdString(), c.label);
    }
}

TEST(FatRootFolderLabel, TakesTheFirstLiveVolumeEntry)
{
    // 32-byte slots: name (11), attributes.
    auto slot = [](const char* name, uint8_t attributes) {
        std::vector<std::byte> s(32);
        std::memcpy(s.data(), name, 11);
        s[11] = std::byte(attributes);
        return s;
    };
    struct Case {
        const char* what;
        std::vector<std::vector<std::byte>> entries;
        std::optional<QString> label;
    };
    const Case cases[] = {
        {"label after a file", {slot("README  TXT", 0x20), slot("MY STICK   ", 0x08)}, QStringLiteral("MY STICK")},
        {"a long-name slot is not a label", {slot("AB\0C\0D\0E\0F\0", 0x0F)}, std::nullopt},
        {"a deleted label is not one", {slot("\xE5OLDLABEL  ", 0x08)}, std::nullopt},
        {"a folder with the volume bit is not one", {slot("DIR        ", 0x18)}, std::nullopt},
        {"nothing after the end marker", {slot("\0          ", 0x00), slot("LATE       ", 0x08)}, std::nullopt},
        {"an archived label still counts", {slot("ARCHIVED   ", 0x28)}, QStringLiteral("ARCHIVED")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::byte> folder;
        for (const auto& s : c.entries)
            folder.insert(folder.end(), s.begin(), s.end());
        EXPECT_EQ(fatRootFolderLabel(folder), c.label);
    }
}

TEST(PartitionInfo, NtfsVolumeSerialIsTheBootSectorsSixtyFourBits)
{
    const std::string image = test_images::fixture("ntfs-512.img");
    QORVANE_REQUIRE_IMAGE(image, "ntfs-512.img");
    std::ifstream in(image, std::ios::binary);
    std::array<char, 512> sector{};
    in.seekg(2048 * 512 + 0x48);
    in.read(sector.data(), 8);
    uint64_t serial = 0;
    for (int i = 7; i >= 0; --i)
        serial = (serial << 8) | static_cast<uint8_t>(sector[i]);
    const auto entries = enumerate(image);
    const PartitionRecord* record = withStart(entries, 2048);
    ASSERT_NE(record, nullptr);
    const QStringList lines = describe(*record).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[3], QStringLiteral("Serial Number: %1").arg(static_cast<uint32_t>(serial)));
    EXPECT_EQ(lines[8], QStringLiteral("Serial number of the volume: %1").arg(serial));
}

// A $Volume record: header, one $VOLUME_NAME attribute holding "AB", end marker.
std::array<std::byte, 1024> volumeRecord()
{
    std::array<std::byte, 1024> r{};
    auto put16 = [&](size_t at, uint16_t v) { r[at] = std::byte(v & 0xFF); r[at + 1] = std::byte(v >> 8); };
    auto put32 = [&](size_t at, uint32_t v) { put16(at, uint16_t(v)); put16(at + 2, uint16_t(v >> 16)); };
    std::memcpy(r.data(), "FILE", 4);
    put16(0x14, 0x38);
    put32(0x38, 0x60);   // type
    put32(0x3C, 0x20);   // length
    put32(0x48, 4);      // value length
    put16(0x4C, 0x18);   // value offset
    put16(0x50, u'A');
    put16(0x52, u'B');
    put32(0x58, 0xFFFFFFFF);
    return r;
}

TEST(NtfsVolumeName, ReadsTheNameAndRejectsBrokenRecords)
{
    constexpr size_t kUnchanged = SIZE_MAX;
    struct Case {
        const char* name;
        size_t offset; // one field broken per row
        uint32_t value;
        const char* expected;
    };
    const Case cases[] = {
        {"sound", kUnchanged, 0, "AB"},
        {"no FILE signature", 0, 'B', ""},
        {"zero attribute length", 0x3C, 0, ""},
        {"attribute past the record", 0x3C, 0x1000, ""},
        {"value past the attribute", 0x48, 0x100, ""},
        {"first attribute past the record", 0x14, 0x2000, ""},
        {"non-resident name", 0x40, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = volumeRecord();
        for (size_t i = 0; i < 4 && c.offset != 0x40 && c.offset != kUnchanged; ++i)
            record[c.offset + i] = std::byte((c.value >> (8 * i)) & 0xFF);
        if (c.offset == 0x40)
            record[0x40] = std::byte(c.value);
        EXPECT_EQ(ntfsVolumeName(record).toStdString(), c.expected);
    }
}

TEST(NtfsVolumeData, CountsClearBitsOnlyInsideTheVolume)
{
    const std::array<std::byte, 2> bits = {std::byte{0x0F}, std::byte{0xF0}};
    struct Case {
        uint64_t firstBit;
        uint64_t bitCount;
        uint64_t clear;
    };
    const Case cases[] = {
        {0, 16, 8},   // the whole chunk
        {0, 4, 0},    // only the set low bits
        {0, 6, 2},    // into the clear bits
        {0, 12, 8},   // second byte's clear low nibble
        {16, 16, 0},  // the chunk lies past the volume
        {8, 20, 8},   // a chunk that starts at bit 8: its first 12 bits count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstBit << "+" << c.bitCount);
        EXPECT_EQ(countClearBits(bits, c.firstBit, c.bitCount), c.clear);
    }
}

TEST(BlockDeviceName, TakesDevnameFromUevent)
{
    EXPECT_EQ(platform::devNameOfUevent("MAJOR=8\nMINOR=17\nDEVNAME=sdb1\nDEVTYPE=partition\n"), "sdb1");
    EXPECT_EQ(platform::devNameOfUevent("MAJOR=7\nMINOR=0\n"), "");
}

TEST(VolumeIdentity, FatSectorWithoutExtendedRecordHasNoLabelOrSerial)
{
    const std::string whole = test_images::fixture("wholefat.img");
    QORVANE_REQUIRE_IMAGE(whole, "wholefat.img");
    std::array<std::byte, 512> sector{};
    std::ifstream(whole, std::ios::binary).read(reinterpret_cast<char*>(sector.data()), 512);
    const uint64_t partitionBytes = std::filesystem::file_size(whole);
    auto identity = fatVolumeIdentity(platform::ByteReader(sector), partitionBytes);
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(identity->label, QStringLiteral("WHOLE"));
    sector[0x26] = std::byte{0};
    identity = fatVolumeIdentity(platform::ByteReader(sector), partitionBytes);
    ASSERT_TRUE(identity.has_value());
    EXPECT_TRUE(identity->label.isEmpty());
    EXPECT_EQ(identity->serialNumber, 0u);
    sector[0] = std::byte{0}; // no jump instruction: still the FAT volume a driver mounts
    EXPECT_TRUE(fatVolumeIdentity(platform::ByteReader(sector), partitionBytes).has_value());
    sector[0x0E] = std::byte{0}; // no reserved sector: no FAT volume
    EXPECT_FALSE(fatVolumeIdentity(platform::ByteReader(sector), partitionBytes).has_value());
}

} // namespace

namespace {

// Clusters that do not lie on the device are not counted, whatever the boot sector claims: the
// image is cut after half of the 4 KiB volume (512 of its 1023 clusters).
TEST(PartitionInfo, NtfsFreeClustersStopAtTheDevicesEnd)
{
    const std::string image = test_images::fixture("ntfs-4k.img");
    QORVANE_REQUIRE_IMAGE(image, "ntfs-4k.img");
    if (!ntfs_oracle::available())
        GTEST_SKIP() << "The Sleuth Kit is not installed";
    const auto bitmap = ntfs_oracle::icat(image, 2048, 6);
    ASSERT_TRUE(bitmap.has_value());
    uint64_t clearInFirstHalf = 0;
    for (int bit = 0; bit < 512; ++bit)
        clearInFirstHalf += ((static_cast<uint8_t>((*bitmap)[bit / 8]) >> (bit % 8)) & 1) == 0;

    QTemporaryDir dir;
    const std::string cut = (dir.path() + QStringLiteral("/cut.img")).toStdString();
    const std::string whole = test_images::readFile(image);
    std::ofstream(cut, std::ios::binary).write(whole.data(), 2048 * 512 + 512 * 4096);
    const auto entries = enumerate(image);
    const PartitionRecord* found = withStart(entries, 2048);
    ASSERT_NE(found, nullptr);
    PartitionRecord record = *found;
    record.devicePath = cut;
    const QString text = describe(record);
    EXPECT_TRUE(text.contains(QStringLiteral("\nTotal Clusters: 1023\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nThe number of free clusters: %1\n").arg(clearInFirstHalf)))
        << text.toStdString();
}

} // namespace

namespace {

// A boot sector that says "NTFS" and holds no geometry: the identity block and the partition's
// place, no NTFS figures.
TEST(PartitionInfo, NtfsSignatureWithoutGeometryShowsNoFigures)
{
    const std::string image = test_images::fixture("wholentfs.img");
    QORVANE_REQUIRE_IMAGE(image, "wholentfs.img");
    const auto entries = enumerate(image);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(describe(entries[0].record).toStdString(),
              "PARTITION INFORMATION\nLabel: \nFile system name: NTFS\nSerial Number: 0"
              "\nSize: 4 MB\nStarting offset: 0 B\nPartition Number: 0");
}

} // namespace
