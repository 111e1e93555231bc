// What the details panel's first block shows of a volume: label, file-system name and 32-bit
// serial number, read from the volume's own structures (Linux has no volume driver to ask).
#pragma once

#include "platform/ByteReader.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

struct VolumeIdentity {
    QString label;
    QString fileSystemName; // as a Windows driver names it: "FAT", "FAT32", "exFAT" or "NTFS"
    uint32_t serialNumber = 0;
};

// A FAT boot sector's identity: the label and serial of the extended boot record (empty and 0
// when the record is absent; the label "NO NAME" is no label). Nullopt when parseFatBootSector
// refuses the sector for a partition of `partitionBytes`.
std::optional<VolumeIdentity> fatVolumeIdentity(const platform::ByteReader& bootSector, uint64_t partitionBytes);

// An exFAT boot sector's identity: "exFAT" and its serial number, without its label (which lives
// in the root folder). Nullopt when the sector is not exFAT.
std::optional<VolumeIdentity> exfatVolumeIdentity(const platform::ByteReader& bootSector);

// The label of a FAT root folder's volume-label entry (attribute 0x08, not a long-name slot, not
// deleted), as the host's volume query reports it; nullopt when the folder bytes hold none before
// their end marker. A folder label wins over the boot sector's: that is the one that is renamed.
std::optional<QString> fatRootFolderLabel(std::span<const std::byte> rootFolder);

// An NTFS boot sector's identity, without its label (which lives in the $Volume record): the
// serial is the low half of the 64-bit one. Nullopt when the sector does not say "NTFS".
std::optional<VolumeIdentity> ntfsVolumeIdentity(const platform::ByteReader& bootSector);

// The $VOLUME_NAME value of a fixed-up $Volume record; empty when it has none or the record is
// not sound.
QString ntfsVolumeName(std::span<const std::byte> record);
