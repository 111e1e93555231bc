// On-disk places of the FAT volume label and serial number and of the NTFS $Volume name, which
// the details panel shows and the readers do not need: named offsets and sizes only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fat_ext_bpb {
// The extended boot record follows the BPB at 0x24 (FAT12/16) or 0x40 (FAT32); its signature
// byte 0x29 says that the serial number and label are present.
inline constexpr size_t kSignature16 = 0x26;    // 1 byte
inline constexpr size_t kLabel16 = 0x2B;        // 11 bytes, OEM code page, blank-padded
inline constexpr size_t kSignature32 = 0x42;    // 1 byte
inline constexpr size_t kLabel32 = 0x47;        // 11 bytes
inline constexpr size_t kLabelBytes = 11;
inline constexpr uint8_t kExtendedSignature = 0x29;
inline constexpr uint8_t kOldExtendedSignature = 0x28; // serial only, no label
} // namespace fat_ext_bpb

namespace ntfs_volume_name {
inline constexpr uint64_t kVolumeRecord = 3;       // $Volume
inline constexpr uint64_t kBitmapRecord = 6;       // $Bitmap: one bit per cluster, 1 = in use
inline constexpr uint32_t kVolumeNameType = 0x60;  // $VOLUME_NAME, resident, UTF-16 without NUL
inline constexpr size_t kMaxNameChars = 128;       // what the format allows a label
} // namespace ntfs_volume_name
