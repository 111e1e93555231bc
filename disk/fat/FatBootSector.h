// The FAT boot sector (BIOS parameter block) and the FAT type it implies. Shared by the
// enumeration (whole-disk volumes), the FAT reader and the free-space maps.
#pragma once

#include "platform/ByteReader.h"

#include <cstdint>
#include <optional>

namespace fat_bpb {
inline constexpr size_t kBytesPerSector = 0x0B;  // 2 bytes
inline constexpr size_t kSectorsPerCluster = 0x0D; // 1 byte
inline constexpr size_t kReservedSectors = 0x0E; // 2 bytes
inline constexpr size_t kFatCount = 0x10;        // 1 byte
inline constexpr size_t kRootEntries = 0x11;     // 2 bytes, 0 on FAT32
inline constexpr size_t kTotalSectors16 = 0x13;  // 2 bytes
inline constexpr size_t kFatSectors16 = 0x16;    // 2 bytes, 0 on FAT32
inline constexpr size_t kHiddenSectors = 0x1C;   // 4 bytes
inline constexpr size_t kTotalSectors32 = 0x20;  // 4 bytes
inline constexpr size_t kFatSectors32 = 0x24;    // 4 bytes, FAT32 only
inline constexpr size_t kRootCluster = 0x2C;     // 4 bytes, FAT32 only
inline constexpr size_t kVolumeId16 = 0x27;      // 4 bytes
inline constexpr size_t kVolumeId32 = 0x43;      // 4 bytes
} // namespace fat_bpb

struct FatBootSector {
    uint32_t bytesPerSector = 0;
    uint32_t sectorsPerCluster = 0;
    uint32_t reservedSectors = 0;
    uint32_t fatCount = 0;
    uint32_t rootEntries = 0;
    uint64_t totalSectors = 0;
    uint64_t fatSectors = 0;      // sectors of one table
    uint32_t rootCluster = 0;     // FAT32
    uint64_t rootDirSectors = 0;  // FAT12/16 fixed root folder
    uint64_t firstDataSector = 0; // relative to the volume
    uint64_t clusterCount = 0;
    int fatBits = 0;              // 12, 16 or 32, from the cluster count

    uint64_t clusterBytes() const { return uint64_t(bytesPerSector) * sectorsPerCluster; }
};

// Parses a boot sector; nullopt when a field that the arithmetic divides by or relies on is zero
// or inconsistent (zero bytes per sector, sectors per cluster, FAT count or size; data area
// beyond the volume).
std::optional<FatBootSector> parseFatBootSector(const platform::ByteReader& sector);

// A valid FAT boot sector, whatever its OEM name (mkfs.fat writes "mkfs.fat", Windows "MSDOS5.0"):
// a jump instruction, 0x55AA, bytes per sector a power of two from 512 to 4096, sectors per
// cluster a power of two, at least one reserved sector, one or two FATs, and a layout from which
// the cluster count gives a FAT type. Tells a volume without a partition table from an MBR.
bool isFatBootSector(const platform::ByteReader& sector);
