// The FAT reader's state for one volume: the open device, where the volume starts on it, its
// geometry and FAT type, the allocation table (read once and kept), and the counters of the last
// walk. The scan job opens it and runs the walk (FatReader.h); the copy-out and preview of the
// files that walk found then use the same FatVolume to reach a file's bytes.
//
// Positions are relative to the volume's first byte unless a name says "Device". Reads go
// through a range that ends at the volume's last byte, so a cluster number beyond the volume
// fails its read instead of reading whatever follows on the disk.
#pragma once

#include "disk/fat/FatBootSector.h"
#include "disk/fat/FatTable.h"
#include "platform/Device.h"

#include <cstdint>
#include <span>
#include <unordered_set>

// What FatNextCluster answers at the end of a chain (or for any entry that cannot continue one).
inline constexpr uint32_t kFatEndOfChain = 0x0FFFFFF8;

struct FatVolume {
    platform::DevicePtr device;  // opened read-only by the caller
    uint64_t partitionOffset = 0; // byte offset of the volume on `device` (start sector x 512)
    // Size of the partition that holds it, as its entry gives it; the boot sector's tables must
    // lie inside it.
    uint64_t partitionBytes = UINT64_MAX;

    FatBootSector geometry;       // bytes per sector, sectors per cluster, FAT count and size...
    int fatType = 0;              // 12, 16 or 32; 0 until a boot sector was read
    uint32_t rootCluster = 0;     // FAT32 root folder's first cluster
    FatTable table;

    // Counters of the last walk (FatScanVolume resets them).
    uint64_t deletedCount = 0;    // file nodes made
    uint64_t entryCount = 0;      // 32-byte directory slots examined
    bool abandoned = false;       // the walk ended early because the program is shutting down
    // First clusters of the folders entered by the current walk; a folder is entered once.
    std::unordered_set<uint32_t> visitedClusters;

    // The volume's bytes on the device: [partitionOffset, partitionOffset + volume size).
    platform::DeviceRange range() const;
    // Highest cluster number + 1 (clusters are numbered from 2).
    uint64_t clusterLimit() const { return geometry.clusterCount + 2; }
    bool isDataCluster(uint64_t cluster) const { return cluster >= 2 && cluster < clusterLimit(); }
};

// Opens the FAT volume at `partitionOffset` of `device`, in a partition of `partitionBytes`: reads
// its boot sector (FatReadBootSector).
platform::Result<FatVolume> FatOpenVolume(platform::DevicePtr device, uint64_t partitionOffset,
                                          uint64_t partitionBytes);

// Reads the boot sector at the volume start and sets the geometry, the FAT type and the table.
// A boot sector that parseFatBootSector refuses fails with InvalidDrive and its reason as text.
platform::Result<void> FatReadBootSector(FatVolume& volume);
// The first byte after the tables, relative to the volume: the FAT12/16 root region, or the
// data area on FAT32.
uint64_t FatSeekRootDir(const FatVolume& volume);

// First byte of the data area (cluster 2), relative to the volume.
uint64_t FatDataAreaOffset(const FatVolume& volume);
// Byte offset of `cluster` relative to the volume start; reads at it go through range().
uint64_t FatClusterToOffset(const FatVolume& volume, uint32_t cluster);

// True for the FAT type's end-of-chain values (0xFF8, 0xFFF8, 0x0FFFFFF8 and above).
bool FatIsEndOfChain(int fatType, uint32_t value);
// The cluster after `cluster` in its chain; or kFatEndOfChain when the chain ends there, the
// entry is free, reserved, bad or points beyond the volume, or the table cannot be read.
uint32_t FatNextCluster(FatVolume& volume, uint32_t cluster);

// Reads `buffer.size()` bytes of a file laid out contiguously from `firstCluster`, starting
// `offsetInFile` bytes in: how a deleted file is read, its chain being gone. Fails when the
// cluster is not a data cluster or the bytes do not all lie on the volume.
platform::Result<void> FatReadContiguous(const FatVolume& volume, uint32_t firstCluster, uint64_t offsetInFile,
                                         std::span<std::byte> buffer);
