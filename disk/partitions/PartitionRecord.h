// The data of one drive-tree entry: where a partition, whole-disk volume or optical drive lies
// and which file system it holds. Scans, copy-out and preview read the device through
// `devicePath`, never through the entry's display text.
#pragma once

#include <cstdint>
#include <string>

// File-system codes that select the reader.
namespace fs_code {
inline constexpr int32_t Fat12 = 12;
inline constexpr int32_t Fat16 = 16;
inline constexpr int32_t Fat32 = 32;
inline constexpr int32_t Ntfs = 50;
inline constexpr int32_t ExFat = 64; // named and RAW-scanned only
inline constexpr int32_t Hfs = 130;
inline constexpr int32_t Ext = 131;
inline constexpr int32_t Ufs = 168;
inline constexpr int32_t Optical = -1;
inline constexpr int32_t Unknown = 0;
} // namespace fs_code

struct PartitionRecord {
    uint16_t chsCylinder = 0;
    uint16_t chsHead = 0;
    uint16_t chsSector = 0;
    uint64_t sectorCount = 0;    // 512-byte sectors (optical: units of bytesPerSector)
    uint16_t partitionType = 0;
    uint32_t reservedField = 0;
    uint64_t startSector = 0;    // absolute first sector on the disk, 512-byte sectors
    uint32_t bytesPerSector = 0; // optical drives only
    int32_t diskNumber = 0;      // catalogue number; -1 for an optical drive
    int32_t fsCode = fs_code::Unknown;

    // The device reference that replaces the drive letter: the disk, image or optical drive to
    // open, and whether the entry is a whole-disk volume.
    std::string devicePath;
    bool wholeDisk = false;
    // The partition's number on its disk as the host counts it: primary slots 1-4, logical
    // partitions from 5 in chain order; 0 for whole-disk volumes and optical drives.
    int32_t partitionNumber = 0;

    // The bytes the entry covers: its sectors in the unit they are counted in.
    uint64_t sizeBytes() const;
};

bool isFatCode(int32_t fsCode);

// The type-table text of a file-system code ("FAT32", "NTFS", ...); empty for unknown codes.
const char* fileSystemName(int32_t fsCode);
