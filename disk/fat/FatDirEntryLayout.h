// On-disk layout of a FAT directory slot: the 32-byte short (8.3) entry and the long-name entry
// that shares its size. Offsets and sizes only; FatDirEntry reads them through ByteReader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fat_dirent {
inline constexpr size_t kSlotBytes = 32;

// Short entry.
inline constexpr size_t kName = 0;             // 8 bytes, blank-padded; first byte 0x00 ends the directory
inline constexpr size_t kNameBytes = 8;
inline constexpr size_t kExtension = 8;        // 3 bytes, blank-padded
inline constexpr size_t kExtensionBytes = 3;
inline constexpr size_t kAttributes = 11;      // 1 byte
inline constexpr size_t kCreateTime = 14;      // 2 bytes, DOS time
inline constexpr size_t kCreateDate = 16;      // 2 bytes, DOS date
inline constexpr size_t kClusterHigh = 20;     // 2 bytes, high word of the first cluster (FAT32)
inline constexpr size_t kWriteTime = 22;       // 2 bytes, DOS time
inline constexpr size_t kWriteDate = 24;       // 2 bytes, DOS date
inline constexpr size_t kClusterLow = 26;      // 2 bytes, low word of the first cluster
inline constexpr size_t kFileSize = 28;        // 4 bytes

// Long-name entry: 13 UTF-16 characters in three groups, last piece of the name stored first.
inline constexpr size_t kLongChars1 = 1;       // characters 1-5
inline constexpr size_t kLongChars1Count = 5;
inline constexpr size_t kLongChars2 = 14;      // characters 6-11
inline constexpr size_t kLongChars2Count = 6;
inline constexpr size_t kLongChars3 = 28;      // characters 12-13
inline constexpr size_t kLongChars3Count = 2;

inline constexpr uint8_t kEndOfDirectory = 0x00; // first name byte
inline constexpr uint8_t kDeletedMark = 0xE5;    // first name byte of a deleted entry
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrLongNameMask = 0x0F; // read-only, hidden, system and volume all set
} // namespace fat_dirent
