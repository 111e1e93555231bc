// The NTFS volume and master-file-table figures of the details panel, computed from the boot
// sector, the MFT's record 0 and the $Bitmap with our reader, field for field as a running NTFS
// driver reports them.
#pragma once

#include "disk/ntfs/CNTFSDrive.h"

#include <cstdint>

struct NtfsVolumeData {
    uint64_t volumeSerialNumber = 0;
    uint64_t numberSectors = 0;
    uint64_t totalClusters = 0;
    uint64_t freeClusters = 0;
    // Clusters a running driver holds back for pending allocations; a volume read at rest has none.
    uint64_t totalReserved = 0;
    uint32_t bytesPerSector = 0;
    uint32_t bytesPerCluster = 0;
    uint32_t bytesPerFileRecordSegment = 0;
    uint32_t clustersPerFileRecordSegment = 0; // 0 when a record is smaller than a cluster
    uint64_t mftValidDataLength = 0;
    uint64_t mftStartLcn = 0;
    uint64_t mft2StartLcn = 0;
    // The driver's zone kept free for the MFT to grow into. It exists only in a running driver's
    // memory; we give the zone such a driver starts with: from the cluster after the MFT's last
    // run, one eighth of the volume, clipped to the volume's end.
    uint64_t mftZoneStart = 0;
    uint64_t mftZoneEnd = 0;
};

// Needs an open drive (CNTFSDrive::Open succeeded); the figures come from the boot sector it
// read. Fails when the $Bitmap cannot be read.
platform::Result<NtfsVolumeData> readNtfsVolumeData(CNTFSDrive& drive);

// Zero bits among the first `bitCount` bits of a bitmap chunk that starts at bit `firstBit`.
uint64_t countClearBits(std::span<const std::byte> chunk, uint64_t firstBit, uint64_t bitCount);
