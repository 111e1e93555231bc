// The file-system code a boot sector gives.
#include "disk/partitions/BootSectorFileSystem.h"

#include "disk/fat/FatBootSector.h"
#include "disk/ntfs/NtfsBootSector.h"
#include "disk/partitions/ExfatBootSector.h"
#include "disk/partitions/PartitionRecord.h"

std::optional<int32_t> bootSectorFileSystem(const platform::ByteReader& sector, uint64_t partitionBytes)
{
    // The checks run in order NTFS, exFAT, then FAT, and the first match wins; for FAT the
    // parser's fatBits value is returned as the code, unchanged.
    if (hasNtfsSignature(sector))
        return fs_code::Ntfs;
    if (isExfatBootSector(sector))
        return fs_code::ExFat;
    if (auto fat = parseFatBootSector(sector, partitionBytes))
        return fat->fatBits;
    return std::nullopt;
}
