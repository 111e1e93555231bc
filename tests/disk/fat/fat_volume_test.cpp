// FAT volume geometry, type by cluster count, the kept allocation table, chain steps and the
// contiguous read that copy-out and preview use.
#include "disk/fat/FatVolume.h"
#include "tests/disk/fat/FatTestVolume.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A boot sector with one reserved sector, one FAT of `fatSectors`, a 512-entry root (32
// sectors) and one sector per cluster, sized to hold exactly `clusters` clusters.
std::array<uint8_t, 512> bootSectorFor(uint64_t clusters, uint32_t fatSectors = 256)
{
    // Fields are little-endian at their usual boot-sector offsets: bytes per sector 0x0B, sectors
    // per cluster 0x0D, reserved sectors 0x0E, FAT count 0x10, root entries 0x11.
    std::array<uint8_t, 512> b{};
    auto put16 = [&](size_t at, uint32_t v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); };
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i)); };
    put16(0x0B, 512);
    b[0x0D] = 1;
    put16(0x0E, 1);
    b[0x10] = 1;
    b[0x15] = 0xF8;
    put16(0x11, 512);
    // The total counts the clusters, one reserved sector, the FAT and 32 root sectors, so 4084
    // clusters give 4084 + 1 + 256 + 32 = 4373 sectors.
    const uint64_t total = clusters + 1 + fatSectors + 32;
    // A total that fits in 16 bits goes to 0x13; a larger one goes to 0x20, and 0x13 stays zero.
    if (total < 65536)
        put16(0x13, uint32_t(total));
    else
        put32(0x20, uint32_t(total));
    // A FAT of more than 65535 sectors goes to the 32-bit field at 0x24, and 0x16 stays zero.
    if (fatSectors < 65536)
        put16(0x16, fatSectors);
    else
        put32(0x24, fatSectors);
    return b;
}

TEST(FatType, FollowsTheClusterCountAtEachBoundary)
{
    struct Case { uint64_t clusters; int bits; };
    // The pairs 4084/4085 and 65524/65525 sit on each side of the FAT12/16 and FAT16/32 limits,
    // while 1 and 300000 test the far ends.
    const Case cases[] = {{4084, 12}, {4085, 16}, {65524, 16}, {65525, 32}, {1, 12}, {300000, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clusters);
        auto b = bootSectorFor(c.clusters);
        auto boot = parseFatBootSector(platform::ByteReader(b.data(), b.size()), UINT64_MAX);
        ASSERT_TRUE(boot);
        EXPECT_EQ(boot->clusterCount, c.clusters);
        EXPECT_EQ(boot->fatBits, c.bits);
    }
}

TEST(FatBootSectorFields, WideValuesAreReadWhole)
{
    // This is 2000000 + 1 + 70000 + 32 = 2070033 sectors, so the sector count and the FAT size
    // both go to their 32-bit fields.
    auto b = bootSectorFor(2'000'000, 70'000); // a FAT of more than 65535 sectors
    b[0x0D] = 128;                              // 128 sectors per cluster, an unsigned byte
    auto boot = parseFatBootSector(platform::ByteReader(b.data(), b.size()), UINT64_MAX);
    ASSERT_TRUE(boot);
    EXPECT_EQ(boot->fatSectors, 70'000u);
    EXPECT_EQ(boot->sectorsPerCluster, 128u);
    // 128 sectors of 512 bytes make 65536, one past the 16-bit range.
    EXPECT_EQ(boot->clusterBytes(), 65536u);
}

TEST(FatBootSectorFields, UnusableParameterBlocksAreRefused)
{
    struct Case { const char* what; size_t offset; uint8_t value; };
    const Case cases[] = {
        {"zero bytes per sector", 0x0B, 0}, {"zero sectors per cluster", 0x0D, 0}, {"zero FATs", 0x10, 0},
        {"zero FAT size", 0x16, 0},         {"bytes per sector not a power of two", 0x0C, 0x03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FatTestVolume v = FatTestVolume::fat12();
        v.bytes[c.offset] = c.value;
        // A zero size needs both bytes of the 16-bit field cleared; in the power-of-two case only
        // the high byte becomes 3, which turns a stored 512 into 0x0300 = 768.
        if (c.offset == 0x0B)
            v.bytes[0x0C] = 0;
        // The altered bytes are written to a file, so FatOpenVolume reads them through a real
        // device.
        v.path = v.dir.filePath("bad.img").toStdString();
        std::ofstream(v.path, std::ios::binary).write(reinterpret_cast<const char*>(v.bytes.data()), std::streamsize(v.bytes.size()));
        auto device = platform::Device::open(v.path);
        ASSERT_TRUE(device);
        EXPECT_FALSE(FatOpenVolume(*device, 0, v.bytes.size()).has_value());
    }
}

TEST(FatTableEntries, AreReadAtTheirTypesWidth)
{
    FatTestVolume v12 = FatTestVolume::fat12();
    // FAT12 packs two entries into three bytes: entry 3 takes the top nibble of byte 4 and all of
    // byte 5, while entry 4 takes byte 6 and the low nibble of byte 7, whose top nibble belongs to
    // entry 5.
    v12.setFat(3, 0xABC);
    v12.setFat(4, 0x123);
    // Entry 5's 0xFFF fills that shared nibble with ones, so reading entry 4 without a mask would
    // give 0xF123.
    v12.setFat(5, 0xFFF);
    FatVolume vol12 = v12.open();
    EXPECT_EQ(vol12.table.entry(3), 0xABCu) << "odd entry keeps its 12 bits";
    EXPECT_EQ(vol12.table.entry(4), 0x123u) << "even entry does not take its neighbour's bits";
    EXPECT_EQ(vol12.table.entry(5), 0xFFFu);
    EXPECT_FALSE(vol12.table.entry(uint32_t(vol12.clusterLimit())).has_value()) << "beyond the volume";
    EXPECT_EQ(vol12.table.pagesRead(), 1u) << "the table is read once and kept";

    FatTestVolume v32 = FatTestVolume::fat32();
    v32.setFat(7, 0xF0000009);
    FatVolume vol32 = v32.open();
    EXPECT_EQ(vol32.fatType, 32);
    EXPECT_EQ(vol32.table.entry(7), 9u) << "top four bits are not part of the entry";
}

TEST(FatChain, NextClusterEndsOnEveryValueThatCannotContinue)
{
    FatTestVolume v = FatTestVolume::fat12();
    v.setFat(2, 3);
    v.setFat(3, 0xFF8);
    v.setFat(4, 0xFF7);   // bad cluster
    v.setFat(5, 0);       // free
    v.setFat(6, 0xFF0);   // beyond the 61 clusters of the volume
    v.setFat(7, 1);       // reserved
    FatVolume vol = v.open();
    EXPECT_EQ(FatNextCluster(vol, 2), 3u);
    for (uint32_t c : {3u, 4u, 5u, 6u, 7u, 500u}) {
        SCOPED_TRACE(c);
        // Cluster 500 lies far beyond the 61 clusters, so its step ends the chain as well.
        EXPECT_EQ(FatNextCluster(vol, c), kFatEndOfChain);
    }
    EXPECT_TRUE(FatIsEndOfChain(12, 0xFF8));
    EXPECT_FALSE(FatIsEndOfChain(12, 0xFF7));
    // The end threshold depends on the width: 0xFF8 ends a FAT12 chain but is an ordinary cluster
    // number on FAT16.
    EXPECT_TRUE(FatIsEndOfChain(16, 0xFFF8));
    EXPECT_FALSE(FatIsEndOfChain(16, 0xFF8));
    EXPECT_TRUE(FatIsEndOfChain(32, 0x0FFFFFF8));
}

TEST(FatOffsets, ClusterArithmeticIsSixtyFourBit)
{
    FatVolume vol;
    vol.partitionOffset = 1 << 20;
    vol.fatType = 32;
    vol.geometry.bytesPerSector = 512;
    vol.geometry.sectorsPerCluster = 8;
    vol.geometry.reservedSectors = 32;
    vol.geometry.fatCount = 2;
    vol.geometry.fatSectors = 8000;
    vol.geometry.rootDirSectors = 0;
    // Data starts after 32 reserved sectors and two FATs of 8000 sectors, which is 16032 sectors
    // or 8208384 bytes; offsets are volume-relative, so the 1 MiB partitionOffset is not added.
    const uint64_t dataStart = (32 + 2 * 8000) * 512ULL;
    EXPECT_EQ(FatClusterToOffset(vol, 2), dataStart);
    // Cluster 2 is the first data cluster, so cluster 2000000 lies 1999998 clusters of 4096 bytes
    // further on, near 8.2 GB, which needs 64-bit arithmetic.
    EXPECT_EQ(FatClusterToOffset(vol, 2'000'000), dataStart + 1'999'998ULL * 4096) << "beyond 4 GB";
    EXPECT_EQ(FatSeekRootDir(vol), dataStart) << "the FAT32 root lies in the data area";

    vol.fatType = 16;
    vol.geometry.rootDirSectors = 32;
    EXPECT_EQ(FatClusterToOffset(vol, 2), dataStart + 32 * 512) << "the FAT16 root region comes first";
    EXPECT_EQ(FatSeekRootDir(vol), dataStart);
}

// The volume starts 4096 bytes into the image, as a partition would: reads add that offset.
TEST(FatReadContiguous, ReadsFromTheFirstClusterOnAndFailsOffTheVolume)
{
    FatTestVolume v = FatTestVolume::fat12();
    std::vector<uint8_t> data(700);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);
    // The 700 patterned bytes start at cluster 10 and run on into cluster 11.
    v.write(v.clusterOffset(10), data);
    FatVolume vol = v.open(4096);
    EXPECT_EQ(FatClusterToOffset(vol, 10), v.clusterOffset(10));

    std::vector<std::byte> out(600);
    ASSERT_TRUE(FatReadContiguous(vol, 10, 100, out));
    EXPECT_EQ(std::memcmp(out.data(), data.data() + 100, out.size()), 0) << "crosses into the next cluster";

    EXPECT_FALSE(FatReadContiguous(vol, 1, 0, out)) << "no data cluster";
    // The 61 data clusters are numbered 2 to 62, so cluster 1 and cluster 63 both fall outside.
    EXPECT_FALSE(FatReadContiguous(vol, 63, 0, out)) << "beyond the last cluster";
    std::vector<std::byte> tooLong(2 * 512);
    // 1024 bytes starting at the last cluster would need a second cluster that the volume does not
    // have.
    EXPECT_FALSE(FatReadContiguous(vol, 62, 0, tooLong)) << "runs off the volume's end: a short read fails";
}

// The walk and the label lookup read the root where FatSeekRootDir puts it, through the range
// that starts at the partition and ends with the volume.
TEST(FatRootDir, IsReadThroughTheVolumeRange)
{
    struct Case { const char* what; FatTestVolume volume; };
    Case cases[] = {{"FAT12", FatTestVolume::fat12()}, {"FAT32", FatTestVolume::fat32()}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        FatTestVolume& v = c.volume;
        v.write(v.rootOffset(), FatTestVolume::slot("HELLO   TXT", 0x20, 0));
        // Opening 512 bytes into the image shows that FatSeekRootDir stays volume-relative and
        // that the range adds the partition offset.
        FatVolume vol = v.open(512);
        EXPECT_EQ(FatSeekRootDir(vol), v.rootOffset());
        std::vector<std::byte> sector(512);
        ASSERT_TRUE(vol.range().readExact(FatSeekRootDir(vol), sector));
        EXPECT_EQ(char(sector[0]), 'H');
        // A 512-byte read that starts 10 bytes before the volume's end cannot be completed.
        EXPECT_FALSE(vol.range().readExact(v.bytes.size() - 10, sector)) << "short read at the volume end";
    }
}

} // namespace
