// Opening a FAT volume, its boot sector, cluster arithmetic, chain steps and the contiguous read.
#include "disk/fat/FatVolume.h"

#include <algorithm>
#include <array>
#include <limits>

using platform::Error;
using platform::Result;

platform::DeviceRange FatVolume::range() const
{
    // The size comes from the boot sector, not the partition entry. Any read past the volume's own
    // last byte fails.
    const uint64_t volumeBytes = geometry.totalSectors * geometry.bytesPerSector;
    return platform::DeviceRange(device, partitionOffset, volumeBytes);
}

Result<FatVolume> FatOpenVolume(platform::DevicePtr device, uint64_t partitionOffset, uint64_t partitionBytes)
{
    FatVolume volume;
    volume.device = std::move(device);
    volume.partitionOffset = partitionOffset;
    volume.partitionBytes = partitionBytes;
    if (auto read = FatReadBootSector(volume); !read)
        return platform::fail(read.error());
    return volume;
}

Result<void> FatReadBootSector(FatVolume& volume)
{
    if (!volume.device)
        return platform::fail(Error::fromCode(platform::win::InvalidHandle, "No device is open"));
    // The parameter block lies in the first 512 bytes whatever the sector size.
    std::array<std::byte, 512> sector{};
    // readAt may return fewer than 512 bytes. Only the bytes it reports are handed to the parser,
    // through first(*got).
    auto got = volume.device->readAt(volume.partitionOffset, sector);
    if (!got)
        return platform::fail(Error(got.error()).within("FAT boot sector"));
    auto boot = parseFatBootSector(platform::ByteReader(std::span(sector).first(*got)), volume.partitionBytes);
    // Every parser refusal becomes InvalidDrive carrying the parser's text. The scan job looks for
    // this code to show its unusable-boot-sector message.
    if (!boot)
        return platform::fail(Error::fromCode(platform::win::InvalidDrive, boot.error()));
    volume.geometry = *boot;
    volume.fatType = boot->fatBits;
    // The root field of FAT32 is honoured when it names a data cluster; formatters put it at 2.
    volume.rootCluster = volume.isDataCluster(boot->rootCluster) ? boot->rootCluster : 2;
    // The table is built over range(), so its page reads stop at the volume's end. It starts right
    // after the reserved sectors, which makes it the first copy.
    volume.table = FatTable(volume.range(), uint64_t(boot->reservedSectors) * boot->bytesPerSector,
                            boot->fatSectors * boot->bytesPerSector, boot->fatBits, boot->clusterCount);
    return {};
}

uint64_t FatSeekRootDir(const FatVolume& volume)
{
    const FatBootSector& g = volume.geometry;
    // Example: 32 reserved sectors plus 2 FATs of 1000 sectors, at 512 bytes a sector, gives (32 +
    // 2000) * 512 = 1,040,384.
    return (g.reservedSectors + uint64_t(g.fatCount) * g.fatSectors) * g.bytesPerSector;
}

uint64_t FatDataAreaOffset(const FatVolume& volume)
{
    const FatBootSector& g = volume.geometry;
    // FAT32 has no fixed root region, because its root is a cluster chain. Its data area therefore
    // begins directly after the tables.
    const uint64_t rootSectors = volume.fatType == 32 ? 0 : g.rootDirSectors;
    return FatSeekRootDir(volume) + rootSectors * g.bytesPerSector;
}

uint64_t FatClusterToOffset(const FatVolume& volume, uint32_t cluster)
{
    // Cluster numbers below 2 have no data; they map onto the data area's start rather than
    // wrapping around to a huge offset.
    const uint64_t index = cluster >= 2 ? uint64_t(cluster) - 2 : 0;
    // Cluster 2 sits at the data area's start. With 4096-byte clusters, cluster 5 lies 3 * 4096 =
    // 12288 bytes further in.
    return FatDataAreaOffset(volume) + index * volume.geometry.clusterBytes();
}

bool FatIsEndOfChain(int fatType, uint32_t value)
{
    switch (fatType) {
    case 12: return value >= 0xFF8;
    case 16: return value >= 0xFFF8;
    default: return value >= 0x0FFFFFF8;
    }
}

uint32_t FatNextCluster(FatVolume& volume, uint32_t cluster)
{
    auto entry = volume.table.entry(cluster);
    // Any entry that is not a data cluster number ends the chain just like an end-of-chain value.
    // This covers 0, 1, bad markers and numbers at or past clusterLimit(). A walker can therefore
    // never follow an entry off the volume; callers only compare the result with kFatEndOfChain.
    if (!entry || FatIsEndOfChain(volume.fatType, *entry) || !volume.isDataCluster(*entry))
        return kFatEndOfChain;
    return *entry;
}

Result<void> FatReadContiguous(const FatVolume& volume, uint32_t firstCluster, uint64_t offsetInFile,
                               std::span<std::byte> buffer)
{
    if (!volume.isDataCluster(firstCluster))
        return platform::fail(Error::fromCode(platform::win::InvalidParameter,
                                              "Cluster " + std::to_string(firstCluster) + " is not on the volume"));
    const uint64_t start = FatClusterToOffset(volume, firstCluster);
    // This guards against start + offsetInFile wrapping around the 64-bit range.
    if (offsetInFile > std::numeric_limits<uint64_t>::max() - start)
        return platform::fail(Error::fromCode(platform::win::HandleEof, "Read past the end of the volume"));
    // The read goes through range(), so a file running past the volume's end fails instead of
    // reading what follows on the disk.
    return volume.range().readExact(start + offsetInFile, buffer);
}
