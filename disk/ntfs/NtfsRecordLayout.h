// On-disk layout of NTFS FILE records, their attributes and the boot sector fields we read:
// named offsets and sizes only. Read with platform::ByteReader, never by casting.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ntfs_layout {

// FILE records are 1024 bytes, or 4096 bytes on volumes made for 4 KiB sectors; the boot sector
// says which. The update sequence protects each 512-byte stride, whatever the sector size.
inline constexpr uint32_t kSmallRecordBytes = 1024;
inline constexpr uint32_t kLargeRecordBytes = 4096;
inline constexpr uint32_t kFixupStride = 512;
inline constexpr bool isReadableRecordSize(uint64_t bytes) { return bytes == kSmallRecordBytes || bytes == kLargeRecordBytes; }

namespace boot {
inline constexpr size_t kOemId = 0x03;              // 8 bytes, "NTFS    "
inline constexpr size_t kBytesPerSector = 0x0B;     // 2 bytes
inline constexpr size_t kSectorsPerCluster = 0x0D;  // 1 byte; above 0x80: 2^(256-b) sectors
inline constexpr size_t kTotalSectors = 0x28;       // 8 bytes
inline constexpr size_t kMftCluster = 0x30;         // 8 bytes, first cluster of the MFT
inline constexpr size_t kMftMirrorCluster = 0x38;   // 8 bytes, first cluster of $MFTMirr
inline constexpr size_t kClustersPerRecord = 0x40;  // 1 byte, signed; negative: 2^-v bytes
inline constexpr size_t kSerialNumber = 0x48;       // 8 bytes
} // namespace boot

namespace record {
inline constexpr size_t kSignature = 0x00;          // 4 bytes, "FILE"
inline constexpr size_t kUsaOffset = 0x04;          // 2 bytes, update-sequence array offset
inline constexpr size_t kSequenceNumber = 0x10;     // 2 bytes, raised each time the record is freed
inline constexpr size_t kFirstAttribute = 0x14;     // 2 bytes
inline constexpr size_t kFlags = 0x16;              // 2 bytes
inline constexpr size_t kBaseRecord = 0x20;         // 8 bytes, reference: the base record an
                                                    // extension record belongs to; 0 in a base
inline constexpr uint16_t kFlagInUse = 0x0001;
inline constexpr uint16_t kFlagDirectory = 0x0002;
} // namespace record

namespace attr {
inline constexpr size_t kType = 0x00;               // 4 bytes
inline constexpr size_t kLength = 0x04;             // 4 bytes, whole attribute
inline constexpr size_t kNonResident = 0x08;        // 1 byte
inline constexpr size_t kNameLength = 0x09;         // 1 byte, characters; 0 for the unnamed stream
inline constexpr size_t kFlags = 0x0C;              // 2 bytes
inline constexpr uint16_t kFlagCompressed = 0x0001;
inline constexpr uint16_t kFlagEncrypted = 0x4000;
// Resident form.
inline constexpr size_t kValueLength = 0x10;        // 4 bytes
inline constexpr size_t kValueOffset = 0x14;        // 2 bytes, from the attribute's start
// Non-resident form.
inline constexpr size_t kFirstVcn = 0x10;           // 8 bytes
inline constexpr size_t kLastVcn = 0x18;            // 8 bytes
inline constexpr size_t kRunListOffset = 0x20;      // 2 bytes, from the attribute's start
inline constexpr size_t kCompressionUnit = 0x22;    // 1 byte, log2 of the clusters per unit; 0: none
inline constexpr size_t kAllocatedSize = 0x28;      // 8 bytes
inline constexpr size_t kDataSize = 0x30;           // 8 bytes
inline constexpr size_t kInitializedSize = 0x38;    // 8 bytes, the valid data length

inline constexpr uint32_t kStandardInformation = 0x10;
inline constexpr uint32_t kAttributeList = 0x20;
inline constexpr uint32_t kFileName = 0x30;
inline constexpr uint32_t kData = 0x80;
inline constexpr uint32_t kIndexRoot = 0x90;
inline constexpr uint32_t kIndexAllocation = 0xA0;
inline constexpr uint32_t kEndMarker = 0xFFFFFFFF;
inline constexpr uint32_t kLastKnownType = 0x100;   // types above end the walk
} // namespace attr

namespace stdinfo {
inline constexpr size_t kCreationTime = 0x00;       // 8 bytes each, FILETIME
inline constexpr size_t kModificationTime = 0x08;
inline constexpr size_t kMftChangeTime = 0x10;
inline constexpr size_t kAccessTime = 0x18;
inline constexpr size_t kFileAttributes = 0x20;     // 4 bytes
inline constexpr size_t kKeptBytes = 40;            // the part of the value we keep
} // namespace stdinfo

namespace filename {
inline constexpr size_t kParentReference = 0x00;    // 8 bytes: record number in the low 48 bits,
                                                    // the record's sequence number in the high 16
inline constexpr size_t kAllocatedSize = 0x28;      // 8 bytes
inline constexpr size_t kFlags = 0x38;              // 4 bytes
inline constexpr size_t kNameLength = 0x40;         // 1 byte, UTF-16 characters
inline constexpr size_t kNamespace = 0x41;          // 1 byte
inline constexpr size_t kName = 0x42;               // UTF-16, not terminated
inline constexpr uint8_t kNamespaceDos = 2;
inline constexpr size_t kKeptBytes = 1090;          // room for any value (0x42 + 255 * 2 fits)
inline constexpr uint64_t kRecordNumberMask = 0x0000FFFFFFFFFFFFull;
inline constexpr unsigned kSequenceShift = 48;
} // namespace filename

// One entry of an attribute list value: which record holds an attribute, or the piece of a
// non-resident attribute that starts at a VCN. Entries follow each other, each its own length.
namespace attrlist {
inline constexpr size_t kType = 0x00;               // 4 bytes
inline constexpr size_t kEntryLength = 0x04;        // 2 bytes
inline constexpr size_t kNameLength = 0x06;         // 1 byte, characters
inline constexpr size_t kNameOffset = 0x07;         // 1 byte, from the entry's start
inline constexpr size_t kFirstVcn = 0x08;           // 8 bytes, the piece's first VCN
inline constexpr size_t kReference = 0x10;          // 8 bytes, record number and sequence number
inline constexpr size_t kAttributeId = 0x18;        // 2 bytes
inline constexpr size_t kMinEntryBytes = 0x1A;      // the fields above
// NTFS lets an attribute list grow to 256 KiB at most.
inline constexpr uint64_t kMaxListBytes = 256 * 1024;
} // namespace attrlist

} // namespace ntfs_layout
