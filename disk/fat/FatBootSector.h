// The FAT boot sector (BIOS parameter block): the one test of whether a sector is a usable FAT
// boot sector and which FAT it describes. The enumeration, the FAT reader, the RAW scan's
// free-space map and the details panel all ask it, so that they never disagree about a volume.
#pragma once

#include "platform/ByteReader.h"

#include <cstdint>
#include <expected>
#include <string>

namespace fat_bpb {
inline constexpr size_t kBytesPerSector = 0x0B;  // 2 bytes
inline constexpr size_t kSectorsPerCluster = 0x0D; // 1 byte
inline constexpr size_t kReservedSectors = 0x0E; // 2 bytes
inline constexpr size_t kFatCount = 0x10;        // 1 byte
inline constexpr size_t kRootEntries = 0x11;     // 2 bytes, 0 on FAT32
inline constexpr size_t kTotalSectors16 = 0x13;  // 2 bytes
inline constexpr size_t kMediaByte = 0x15;       // 1 byte: 0xF0 or 0xF8-0xFF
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

// Decodes the boot sector at the start of a partition of `partitionBytes` and decides whether a
// FAT driver could mount it, as Linux's does: bytes per sector a power of two from 512 to 4096,
// sectors per cluster a power of two, at least one reserved sector, at least one FAT, a valid
// media byte, a table size and a volume size, and the tables and root folder inside both the
// volume and the partition. The FAT type follows the cluster count (below 4085 FAT12, below 65525
// FAT16, else FAT32). Neither the jump instruction nor the OEM name counts: formatters and
// cameras write them as they like. Fails with the first field that rules the volume out, in words
// a message can show ("it gives 0 reserved sectors, where the boot sector itself is one").
std::expected<FatBootSector, std::string> parseFatBootSector(const platform::ByteReader& sector,
                                                             uint64_t partitionBytes);
