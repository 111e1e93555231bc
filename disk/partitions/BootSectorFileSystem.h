// What a volume's own boot sector says it holds. The enumeration names every entry by it and the
// scans choose their reader and free-space map by the code it gives, so they never disagree.
#pragma once

#include "platform/ByteReader.h"

#include <cstdint>
#include <optional>

// NTFS by its signature, exFAT by its name and zeroed FAT fields, FAT12/16/32 as
// parseFatBootSector decides for a partition of `partitionBytes`; nullopt when it is none of
// them, and only then does a partition's type byte count (fdisk types a new partition 0x83
// whatever mkfs.fat writes into it later).
std::optional<int32_t> bootSectorFileSystem(const platform::ByteReader& sector, uint64_t partitionBytes);
