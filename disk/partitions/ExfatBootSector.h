// The exFAT boot sector, as far as the program names such a volume and shows its serial number:
// it has no exFAT reader, so only the RAW scan reads the volume's files.
#pragma once

#include "platform/ByteReader.h"

#include <cstddef>
#include <cstdint>

namespace exfat_boot {
inline constexpr size_t kFileSystemName = 3;  // 8 bytes: "EXFAT   "
inline constexpr size_t kMustBeZero = 11;     // 53 bytes where a FAT boot sector keeps its BPB
inline constexpr size_t kMustBeZeroBytes = 53;
inline constexpr size_t kSerialNumber = 0x64; // 4 bytes
} // namespace exfat_boot

// True for an exFAT boot sector: its name, and the zeros over the FAT fields that keep FAT
// drivers from taking it for theirs.
bool isExfatBootSector(const platform::ByteReader& sector);
