// NTFS volume figures from the boot sector, the MFT's runs and the $Bitmap.
#include "disk/ntfs/NtfsVolumeData.h"

#include "disk/partitions/VolumeIdentityLayout.h"

#include <algorithm>
#include <bit>

namespace {

// The first cluster after the MFT's last run on disk; the MFT's own start when it has no runs.
// The runs end where the table's data does, often inside a cluster: that cluster is still the
// table's.
uint64_t clusterAfterMft(const CNTFSDrive& drive, uint64_t mftStartLcn)
{
    uint64_t end = mftStartLcn;
    for (const DataRun& run : drive.mftRuns) {
        if (run.sparse || run.lcn < 0)
            continue;
        const uint64_t clusters = run.length / drive.clusterSize() + (run.length % drive.clusterSize() != 0);
        uint64_t runEnd = 0;
        if (__builtin_add_overflow(uint64_t(run.lcn), clusters, &runEnd))
            continue; // a run past any volume says nothing about where the MFT ends
        end = std::max(end, runEnd);
    }
    return end;
}

} // namespace

uint64_t countClearBits(std::span<const std::byte> chunk, uint64_t firstBit, uint64_t bitCount)
{
    if (firstBit >= bitCount)
        return 0;
    const uint64_t bitsHere = std::min<uint64_t>(uint64_t(chunk.size()) * 8, bitCount - firstBit);
    uint64_t set = 0;
    const uint64_t wholeBytes = bitsHere / 8;
    for (uint64_t i = 0; i < wholeBytes; ++i)
        set += std::popcount(std::to_integer<uint8_t>(chunk[i]));
    if (const uint64_t rest = bitsHere % 8; rest != 0)
        set += std::popcount(uint8_t(std::to_integer<uint8_t>(chunk[wholeBytes]) & ((1u << rest) - 1)));
    return bitsHere - set;
}

platform::Result<NtfsVolumeData> readNtfsVolumeData(CNTFSDrive& drive)
{
    const NtfsBootSector& boot = drive.bootSector();
    if (!drive.isOpen() || boot.sectorsPerCluster == 0 || boot.clusterBytes == 0)
        return platform::fail(platform::Error::fromCode(platform::win::InvalidParameter, "NTFS geometry"));
    NtfsVolumeData data;
    data.volumeSerialNumber = boot.serialNumber;
    data.numberSectors = boot.totalSectors;
    data.totalClusters = boot.totalSectors / boot.sectorsPerCluster;
    data.bytesPerSector = boot.bytesPerSector;
    data.bytesPerCluster = static_cast<uint32_t>(boot.clusterBytes);
    data.bytesPerFileRecordSegment = static_cast<uint32_t>(boot.recordBytes);
    data.clustersPerFileRecordSegment = static_cast<uint32_t>(boot.recordBytes / boot.clusterBytes);
    data.mftValidDataLength = drive.mftDataSize();
    data.mftStartLcn = boot.mftCluster;
    data.mft2StartLcn = boot.mftMirrorCluster;
    data.mftZoneStart = clusterAfterMft(drive, data.mftStartLcn);
    data.mftZoneEnd = data.mftZoneStart >= data.totalClusters
                          ? data.mftZoneStart
                          : std::min(data.mftZoneStart + data.totalClusters / 8, data.totalClusters);

    // The bitmap is read only as far as clusters can exist: a damaged $Bitmap (or boot sector)
    // must not make us stream terabytes of sparse zeros on the main thread.
    const uint64_t deviceBytes = drive.device() ? drive.device()->sizeBytes() : 0;
    const uint64_t volumeBytes = deviceBytes > drive.volumeOffset() ? deviceBytes - drive.volumeOffset() : 0;
    const uint64_t bitLimit = std::min(data.totalClusters, volumeBytes / boot.clusterBytes);
    uint64_t bitsSeen = 0;
    uint64_t freeClusters = 0;
    bool enough = false;
    auto counted = drive.StreamRecordData(ntfs_volume_name::kBitmapRecord, [&](std::span<const std::byte> chunk) {
        freeClusters += countClearBits(chunk, bitsSeen, bitLimit);
        bitsSeen += uint64_t(chunk.size()) * 8;
        if (bitsSeen < bitLimit)
            return platform::Result<void>{};
        enough = true;
        return platform::Result<void>(platform::fail(platform::Error::fromCode(platform::win::Success, "enough")));
    });
    if (!counted && !enough)
        return platform::fail(std::move(platform::Error(counted.error()).within("$Bitmap")));
    data.freeClusters = freeClusters;
    return data;
}
