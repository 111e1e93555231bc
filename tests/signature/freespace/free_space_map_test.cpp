// FAT and NTFS free-space maps: geometry from the boot sector, entry decoding, damaged tables,
// bitmap windows.
#include "tests/signature/sweep/SignatureTestSupport.h"

#include "signature/freespace/FatFreeSpaceMap.h"
#include "signature/freespace/NtfsFreeSpaceMap.h"

using namespace sigtest;

namespace {

// The defaults describe a FAT16 volume whose data area starts at 1 + 2 × 256 + 512 × 32 / 512 =
// 545.
struct BootFields {
    uint16_t reserved = 1;
    uint8_t spc = 4;
    uint8_t fats = 2;
    uint16_t rootEntries = 512;
    uint32_t totalSectors = 20545;
    uint16_t fatSectors16 = 256;
    uint32_t fatSectors32 = 0;
};

Image fatImage(const BootFields& b, std::vector<uint8_t> table)
{
    // The image is capped at 70000 sectors so cases that claim huge volumes still build a small
    // file.
    Image image(size_t(std::min<uint32_t>(b.totalSectors, 70000)) * 512);
    auto le = [&](size_t at, uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            image.bytes[at + i] = uint8_t(v >> (8 * i));
    };
    // Fields are written little-endian at the boot-sector offsets the map reads; 0xF8 at 0x15 is
    // the media byte.
    image.put(0, {0xEB, 0x3C, 0x90});
    le(0x0B, 512, 2);
    le(0x0D, b.spc, 1);
    le(0x0E, b.reserved, 2);
    le(0x10, b.fats, 1);
    le(0x15, 0xF8, 1);
    le(0x11, b.rootEntries, 2);
    le(0x20, b.totalSectors, 4);
    le(0x16, b.fatSectors16, 2);
    le(0x24, b.fatSectors32, 4);
    // Only the first table is written, right after the reserved sectors; the second table's
    // sectors stay zero.
    image.put(size_t(b.reserved) * 512, table);
    return image;
}

// A FAT32 volume of 70000 sectors: one reserved sector, two tables of 600 sectors, 1-sector clusters.
BootFields fat32Boot()
{
    BootFields b;
    b.rootEntries = 0;
    b.fatSectors16 = 0;
    b.fatSectors32 = 600;
    b.spc = 1;
    b.totalSectors = 70000;
    return b;
}

FatMapLoad load(const Image& image, QTemporaryDir& dir)
{
    // Being static, each load replaces the device used by the previous one.
    static UnitDevice device; // the map keeps no reference; the device only serves the load
    device = openUnits(image.write(dir), 0, 1, image.bytes.size() / 512);
    return loadFatFreeSpaceMap(device);
}

} // namespace

TEST(FatFreeSpaceMap, Fat16GeometryPlacesClustersAfterTheRootFolder)
{
    QTemporaryDir dir;
    // Cluster 2 in use, cluster 3 free, cluster 4 in use.
    auto result = load(fatImage({}, {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00}), dir);
    ASSERT_FALSE(result.message.has_value());
    FreeSpaceMap& map = *result.map;
    // 1 reserved sector + 2 tables of 256 sectors + 32 root-folder sectors = 545.
    EXPECT_EQ(map.firstUnit(), 545u);
    // With 4-sector clusters, cluster 2 covers units 545–548, cluster 3 covers 549–552 and cluster
    // 4 covers 553–556. Unit 557 is cluster 5, whose entry the image leaves zero, so it reads as
    // free.
    const std::pair<uint64_t, bool> cases[] = {{544, false}, {545, false}, {548, false}, {549, true},
                                               {552, true}, {553, false}, {557, true}};
    for (auto [unit, free] : cases) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(map.isFree(unit), free);
    }
}

TEST(FatFreeSpaceMap, NumberOfTablesComesFromTheBootSector)
{
    QTemporaryDir dir;
    BootFields b;
    b.fats = 1;
    auto result = load(fatImage(b, {0xF8, 0xFF, 0xFF, 0xFF}), dir);
    // With one table: 1 + 256 + 32 = 289.
    EXPECT_EQ(result.map->firstUnit(), 1u + 256 + 32);
}

TEST(FatFreeSpaceMap, DecodesTwelveSixteenAndThirtyTwoBitEntries)
{
    // FAT12: cluster 2 is the low 12 bits at byte 3, cluster 3 the top 12 bits at byte 4.
    FatFreeSpaceMap fat12(12, {0xF8, 0xFF, 0xFF, 0x03, 0x40, 0x00, 0x00, 0x00}, 0, 512, 100, 512);
    EXPECT_EQ(fat12.entry(2), 0x003u);
    EXPECT_EQ(fat12.entry(3), 0x004u);
    EXPECT_EQ(fat12.entry(4), 0x000u);
    EXPECT_FALSE(fat12.isFree(0));
    EXPECT_TRUE(fat12.isFree(2));
    // FAT32: only the top bits set still means in use.
    FatFreeSpaceMap fat32(32, {0xF8, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0}, 0, 512, 100, 512);
    EXPECT_FALSE(fat32.isFree(0));
    EXPECT_TRUE(fat32.isFree(1));
    // Beyond the loaded table or the volume's clusters nothing is read: free.
    EXPECT_FALSE(fat32.entry(4).has_value());
    EXPECT_TRUE(fat32.isFree(2));
    EXPECT_TRUE(fat32.isFree(1000));
}

TEST(FatFreeSpaceMap, UnusableTablesSweepEverythingAsFree)
{
    struct Case {
        const char* what;
        BootFields boot;
        std::vector<uint8_t> table;
        bool message;
    };
    const BootFields fat32 = fat32Boot();
    // One volume claims about four billion sectors with a 0x2000000-sector table; another has a
    // table as long as the whole 70000-sector volume.
    BootFields claimsHuge = fat32;
    claimsHuge.totalSectors = 0xFFFFFFF0u;
    claimsHuge.fatSectors32 = 0x2000000;
    BootFields hugeFat = fat32;
    hugeFat.fatSectors32 = 70000;
    const Case cases[] = {
        {"FAT32 first entry wrong", fat32, {0xF8, 0xFF, 0xFF, 0xFF}, true},
        {"FAT32 table as large as the volume", hugeFat, {0xF8, 0xFF, 0xFF, 0x0F}, false},
        {"FAT16 entry 0 without a media byte", {}, {0xE5, 0xFF, 0xFF, 0xFF}, true},
        {"FAT16 entry 0 with its high bits cleared", {}, {0xF8, 0x0F, 0xFF, 0xFF}, true},
        {"FAT32 claiming four billion clusters on a small image", claimsHuge,
         {0xF8, 0xFF, 0xFF, 0x0F}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        auto result = load(fatImage(c.boot, c.table), dir);
        EXPECT_EQ(result.message.has_value(), c.message);
        if (c.message) {
            EXPECT_EQ(*result.message, "Partition corrupted");
        }
        // Even with no usable table a map is returned, and it reports every unit as free.
        EXPECT_TRUE(result.map->isFree(result.map->firstUnit()));
        EXPECT_TRUE(result.map->isFree(result.map->firstUnit() + 7));
    }
}

TEST(FatFreeSpaceMap, TableIsUsableWhateverTheDirtyBitsAndMediaByteSay)
{
    struct Case {
        const char* what;
        FreeMapKind kind;
        std::vector<uint8_t> table; // entries 0 and 1, then cluster 2 in use and cluster 3 free
    };
    const BootFields fat32 = fat32Boot();
    const Case cases[] = {
        {"FAT16 not cleanly unmounted", FreeMapKind::Fat16, {0xF8, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0, 0}},
        {"FAT16 with an I/O error mark", FreeMapKind::Fat16, {0xF8, 0xFF, 0xFF, 0xBF, 0xFF, 0xFF, 0, 0}},
        {"FAT16 removable media 0xF0", FreeMapKind::Fat16, {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"FAT16 media 0xFA, dirty", FreeMapKind::Fat16, {0xFA, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0, 0}},
        {"FAT32 not cleanly unmounted", FreeMapKind::Fat32,
         {0xF8, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0x07, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0}},
        {"FAT32 removable media 0xF0", FreeMapKind::Fat32,
         {0xF0, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        auto result = load(fatImage(c.kind == FreeMapKind::Fat32 ? fat32 : BootFields{}, c.table), dir);
        EXPECT_FALSE(result.message.has_value());
        // One cluster in units: 1 sector per cluster in the FAT32 boot, 4 in the default FAT16
        // boot.
        const uint64_t clusterUnits = c.kind == FreeMapKind::Fat32 ? 1 : 4;
        EXPECT_FALSE(result.map->isFree(result.map->firstUnit()));
        EXPECT_TRUE(result.map->isFree(result.map->firstUnit() + clusterUnits));
    }
}

namespace {

// An in-memory bitmap with 4096-byte clusters. Any read starting at or past `failFrom` fails, and
// every call is counted.
class FakeBitmap : public NtfsBitmapSource {
public:
    FakeBitmap(std::vector<uint8_t> bits, uint64_t failFrom) : bits_(std::move(bits)), failFrom_(failFrom) {}
    uint64_t clusterBytes() const override { return 4096; }
    uint64_t bitmapBytes() const override { return bits_.size(); }
    platform::Result<size_t> readBitmap(uint64_t offset, std::span<std::byte> buffer) const override
    {
        ++reads;
        if (offset >= failFrom_)
            return platform::fail(platform::Error::fromCode(platform::win::ReadFault, "bad"));
        // Near the end of the bitmap the read returns fewer bytes than the buffer holds.
        size_t n = std::min<size_t>(buffer.size(), bits_.size() - offset);
        for (size_t i = 0; i < n; ++i)
            buffer[i] = std::byte(bits_[offset + i]);
        return n;
    }
    // Mutable so that the const readBitmap can count calls.
    mutable int reads = 0;

private:
    std::vector<uint8_t> bits_;
    uint64_t failFrom_;
};

} // namespace

TEST(NtfsFreeSpaceMap, ReadsBitsWindowByWindow)
{
    const uint64_t window = NtfsFreeSpaceMap::kWindowBytes;
    std::vector<uint8_t> bits(window * 2 + 10, 0);
    bits[0] = 0b00000101;      // clusters 0 and 2 in use
    bits[window] = 0b00000010; // cluster 8 Mi + 1 in use
    auto* source = new FakeBitmap(bits, window * 2);
    // With 512-byte units, each 4096-byte cluster covers 8 units.
    NtfsFreeSpaceMap map(std::unique_ptr<NtfsBitmapSource>(source), 512);
    const uint64_t unitsPerCluster = 8;
    // Each byte holds 8 cluster bits, so this is the first cluster of the second window.
    const uint64_t secondWindowCluster = window * 8;
    const std::pair<uint64_t, bool> cases[] = {
        {0, false}, {7, false}, {8, true}, {16, false},
        {(secondWindowCluster + 1) * unitsPerCluster, false},
        {(secondWindowCluster + 2) * unitsPerCluster, true},
        {(secondWindowCluster * 2) * unitsPerCluster, true}, // its window cannot be read
        {(secondWindowCluster * 4) * unitsPerCluster, true}, // beyond the bitmap
    };
    for (auto [unit, free] : cases) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(map.isFree(unit), free);
    }
    // The first four lookups share one read. Then come one read for the second window and one
    // failed read for the third. The unit beyond the bitmap needs no read.
    EXPECT_EQ(source->reads, 3);
}
