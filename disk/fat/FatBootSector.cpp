// The FAT boot-sector test and the FAT type by cluster count.
#include "disk/fat/FatBootSector.h"

#include <bit>

namespace {

std::string hexByte(uint8_t value)
{
    // Each nibble indexes the table, so 0xE5 gives "0x" + 'E' + '5'.
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 15];
}

// Why the fields a FAT driver divides by or counts on rule the volume out; empty when they do not.
std::string fieldProblem(uint32_t bps, uint32_t spc, uint32_t reserved, uint32_t fats, uint8_t media)
{
    // has_single_bit rules out sizes such as 520 or 3072 that lie within the range.
    if (bps < 512 || bps > 4096 || !std::has_single_bit(bps))
        return "it gives " + std::to_string(bps) + " bytes per sector, where a power of two from 512 to 4096 is needed";
    // has_single_bit(0) is false, so zero sectors per cluster is rejected here; the cluster count
    // later divides by this value.
    if (!std::has_single_bit(spc))
        return "it gives " + std::to_string(spc) + " sectors per cluster, where a power of two is needed";
    if (reserved == 0)
        return "it gives 0 reserved sectors, where the boot sector itself is one";
    if (fats == 0)
        return "it gives 0 FATs";
    // Accepts 0xF0 and 0xF8 to 0xFF; 0xF5, for instance, is rejected.
    if (media != 0xF0 && media < 0xF8)
        return "its media byte is " + hexByte(media) + ", where 0xF0 or 0xF8 to 0xFF is needed";
    return {};
}

} // namespace

std::expected<FatBootSector, std::string> parseFatBootSector(const platform::ByteReader& sector,
                                                             uint64_t partitionBytes)
{
    using namespace fat_bpb;
    auto bps = sector.u16le(kBytesPerSector);
    auto spc = sector.u8(kSectorsPerCluster);
    auto reserved = sector.u16le(kReservedSectors);
    auto fats = sector.u8(kFatCount);
    auto rootEntries = sector.u16le(kRootEntries);
    auto total16 = sector.u16le(kTotalSectors16);
    auto media = sector.u8(kMediaByte);
    auto fat16 = sector.u16le(kFatSectors16);
    auto total32 = sector.u32le(kTotalSectors32);
    auto fat32 = sector.u32le(kFatSectors32);
    auto rootCluster = sector.u32le(kRootCluster);
    // Every field must be readable, including the FAT32-only ones at 0x24 and 0x2C, even when the
    // volume later turns out to be FAT12 or FAT16.
    if (!bps || !spc || !reserved || !fats || !rootEntries || !total16 || !media || !fat16 || !total32 || !fat32
        || !rootCluster)
        return std::unexpected("it is shorter than 512 bytes");
    if (std::string problem = fieldProblem(*bps, *spc, *reserved, *fats, *media); !problem.empty())
        return std::unexpected(problem);

    FatBootSector b;
    b.bytesPerSector = *bps;
    b.sectorsPerCluster = *spc;
    b.reservedSectors = *reserved;
    b.fatCount = *fats;
    b.rootEntries = *rootEntries;
    // FAT32 stores 0 in the 16-bit size fields, so a zero there falls back to the 32-bit field.
    b.totalSectors = *total16 != 0 ? *total16 : *total32;
    b.fatSectors = *fat16 != 0 ? *fat16 : *fat32;
    b.rootCluster = *rootCluster;
    if (b.fatSectors == 0)
        return std::unexpected("it gives a FAT size of 0 sectors");
    if (b.totalSectors == 0)
        return std::unexpected("it gives a volume size of 0 sectors");
    // Rounds up to whole sectors: 512 entries of 32 bytes over 512-byte sectors give 32 sectors;
    // FAT32's 0 entries give 0.
    b.rootDirSectors = (uint64_t(b.rootEntries) * 32 + b.bytesPerSector - 1) / b.bytesPerSector;
    // For example, 1 reserved sector, 2 FATs of 9 sectors and 14 root sectors put the data area at
    // sector 33.
    b.firstDataSector = b.reservedSectors + uint64_t(b.fatCount) * b.fatSectors + b.rootDirSectors;
    // Keeps the subtraction for the cluster count from wrapping and ensures the data area is not
    // empty.
    if (b.firstDataSector >= b.totalSectors)
        return std::unexpected("its tables and root folder fill the whole volume");
    // A volume cut short (an image of a failing disk) keeps its data area's end beyond the
    // partition; its tables must still be there to be read.
    if (b.firstDataSector * b.bytesPerSector > partitionBytes)
        return std::unexpected("its tables and root folder reach past the end of the partition");
    // A partial cluster at the end of the volume is dropped by the integer division.
    b.clusterCount = (b.totalSectors - b.firstDataSector) / b.sectorsPerCluster;
    // 2847 clusters give FAT12, 4085 give FAT16, and 65525 give FAT32.
    b.fatBits = b.clusterCount < 4085 ? 12 : (b.clusterCount < 65525 ? 16 : 32);
    return b;
}
