// On-disk layout of the master boot record and extended boot records.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mbr {
inline constexpr size_t kSectorBytes = 512;
inline constexpr size_t kTableOffset = 0x1BE;  // four 16-byte entries
inline constexpr size_t kEntryBytes = 16;
inline constexpr size_t kEntryCount = 4;
inline constexpr size_t kSignatureOffset = 510; // 0x55 0xAA
// Entry fields.
inline constexpr size_t kBootFlag = 0;  // 0x80 active, 0x00 not; anything else is no entry
inline constexpr size_t kStartHead = 1;
inline constexpr size_t kStartSectorCyl = 2;
inline constexpr size_t kStartCylinder = 3;
inline constexpr size_t kType = 4;
inline constexpr size_t kFirstSector = 8;  // 4 bytes, relative to the table's base
inline constexpr size_t kSectorCount = 12; // 4 bytes
// Types.
inline constexpr uint8_t kEmpty = 0x00;
inline constexpr uint8_t kExtendedChs = 0x05;
inline constexpr uint8_t kExtendedLba = 0x0F;
inline constexpr uint8_t kExtendedLinux = 0x85; // Linux fdisk's extended type
// Boot-sector OEM name that marks a whole-disk volume.
inline constexpr size_t kOemNameOffset = 3;
} // namespace mbr
