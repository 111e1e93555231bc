// The size of an entry and the names of the file-system codes.
#include "disk/partitions/PartitionRecord.h"

uint64_t PartitionRecord::sizeBytes() const
{
    // Optical drives count in their own sector size when it is known; everything else, and an
    // optical drive with size 0, counts 512-byte sectors: 1000 sectors of 2048 bytes give
    // 2,048,000.
    const uint64_t unit = fsCode == fs_code::Optical && bytesPerSector != 0 ? bytesPerSector : 512;
    return sectorCount * unit;
}

bool isFatCode(int32_t fsCode)
{
    return fsCode == fs_code::Fat12 || fsCode == fs_code::Fat16 || fsCode == fs_code::Fat32;
}

const char* fileSystemName(int32_t fsCode)
{
    switch (fsCode) {
    case fs_code::Fat12: return "FAT12";
    case fs_code::Fat16: return "FAT16";
    case fs_code::Fat32: return "FAT32";
    case fs_code::Ntfs: return "NTFS";
    case fs_code::ExFat: return "exFAT";
    case fs_code::Hfs: return "HFS";
    case fs_code::Ext: return "EXT";
    case fs_code::Ufs: return "UFS";
    // Unknown, Optical and any code outside the list give the empty string.
    default: return "";
    }
}
