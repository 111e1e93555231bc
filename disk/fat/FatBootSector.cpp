// FAT type determination by cluster count (below 4085 FAT12, below 65525 FAT16, else FAT32).
#include "disk/fat/FatBootSector.h"

#include <bit>

std::optional<FatBootSector> parseFatBootSector(const platform::ByteReader& sector)
{
    using namespace fat_bpb;
    auto bps = sector.u16le(kBytesPerSector);
    auto spc = sector.u8(kSectorsPerCluster);
    auto reserved = sector.u16le(kReservedSectors);
    auto fats = sector.u8(kFatCount);
    auto rootEntries = sector.u16le(kRootEntries);
    auto total16 = sector.u16le(kTotalSectors16);
    auto fat16 = sector.u16le(kFatSectors16);
    auto total32 = sector.u32le(kTotalSectors32);
    auto fat32 = sector.u32le(kFatSectors32);
    auto rootCluster = sector.u32le(kRootCluster);
    if (!bps || !spc || !reserved || !fats || !rootEntries || !total16 || !fat16 || !total32 || !fat32 || !rootCluster)
        return std::nullopt;
    if (*bps < 128 || (*bps & (*bps - 1)) != 0 || *spc == 0 || *fats == 0)
        return std::nullopt;

    FatBootSector b;
    b.bytesPerSector = *bps;
    b.sectorsPerCluster = *spc;
    b.reservedSectors = *reserved;
    b.fatCount = *fats;
    b.rootEntries = *rootEntries;
    b.totalSectors = *total16 != 0 ? *total16 : *total32;
    b.fatSectors = *fat16 != 0 ? *fat16 : *fat32;
    b.rootCluster = *rootCluster;
    if (b.fatSectors == 0 || b.totalSectors == 0)
        return std::nullopt;
    b.rootDirSectors = (uint64_t(b.rootEntries) * 32 + b.bytesPerSector - 1) / b.bytesPerSector;
    b.firstDataSector = b.reservedSectors + uint64_t(b.fatCount) * b.fatSectors + b.rootDirSectors;
    if (b.firstDataSector >= b.totalSectors)
        return std::nullopt;
    b.clusterCount = (b.totalSectors - b.firstDataSector) / b.sectorsPerCluster;
    b.fatBits = b.clusterCount < 4085 ? 12 : (b.clusterCount < 65525 ? 16 : 32);
    return b;
}

bool isFatBootSector(const platform::ByteReader& sector)
{
    using namespace fat_bpb;
    const auto jump = sector.u8(0);
    const auto nop = sector.u8(2);
    const bool jumps = jump && ((*jump == 0xEB && nop && *nop == 0x90) || *jump == 0xE9);
    const auto signature = sector.u16le(510);
    if (!jumps || !signature || *signature != 0xAA55)
        return false;
    const auto bps = sector.u16le(kBytesPerSector);
    const auto spc = sector.u8(kSectorsPerCluster);
    const auto reserved = sector.u16le(kReservedSectors);
    const auto fats = sector.u8(kFatCount);
    if (!bps || *bps < 512 || *bps > 4096 || !std::has_single_bit(*bps) || !spc || !std::has_single_bit(*spc)
        || !reserved || *reserved == 0 || !fats || (*fats != 1 && *fats != 2))
        return false;
    return parseFatBootSector(sector).has_value();
}
