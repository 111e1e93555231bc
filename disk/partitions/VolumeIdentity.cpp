// Volume label, file-system name and serial number from the FAT, exFAT and NTFS boot sectors and
// the NTFS $Volume record.
#include "disk/partitions/VolumeIdentity.h"

#include "disk/fat/FatBootSector.h"
#include "disk/fat/FatDirEntryLayout.h"
#include "disk/ntfs/NtfsBootSector.h"
#include "disk/partitions/ExfatBootSector.h"
#include "disk/ntfs/NtfsRecordLayout.h"
#include "disk/partitions/VolumeIdentityLayout.h"
#include "platform/CodePages.h"

#include <algorithm>
#include <cstring>

namespace {

QString fatLabel(const platform::ByteReader& sector, size_t offset)
{
    // A field outside the sector gives an empty label; the bytes are decoded as code page 437 and
    // the blank padding is trimmed.
    const auto field = sector.sub(offset, fat_ext_bpb::kLabelBytes);
    if (!field)
        return {};
    const QString label = platform::fromCp437({field->data(), field->size()}).trimmed();
    return label == QLatin1String("NO NAME") ? QString() : label;
}

} // namespace

std::optional<VolumeIdentity> fatVolumeIdentity(const platform::ByteReader& bootSector, uint64_t partitionBytes)
{
    using namespace fat_ext_bpb;
    // Nullopt when parseFatBootSector refuses the sector, so exFAT or NTFS sectors passed here
    // give no FAT identity.
    const auto bpb = parseFatBootSector(bootSector, partitionBytes);
    if (!bpb)
        return std::nullopt;
    const bool fat32 = bpb->fatBits == 32;
    VolumeIdentity identity;
    // FAT12 and FAT16 are both named "FAT"; only a 32-bit FAT gets "FAT32".
    identity.fileSystemName = fat32 ? QStringLiteral("FAT32") : QStringLiteral("FAT");
    // The signature sits at 0x42 on FAT32 and 0x26 otherwise; 0x29 and 0x28 both carry a serial,
    // only 0x29 a label, and an unreadable serial reads as 0.
    const auto signature = bootSector.u8(fat32 ? kSignature32 : kSignature16);
    if (signature && (*signature == kExtendedSignature || *signature == kOldExtendedSignature))
        identity.serialNumber = bootSector.u32le(fat32 ? fat_bpb::kVolumeId32 : fat_bpb::kVolumeId16).value_or(0);
    if (signature && *signature == kExtendedSignature)
        identity.label = fatLabel(bootSector, fat32 ? kLabel32 : kLabel16);
    return identity;
}

std::optional<QString> fatRootFolderLabel(std::span<const std::byte> rootFolder)
{
    using namespace fat_dirent;
    constexpr uint8_t kAttrVolume = 0x08;
    const platform::ByteReader bytes(rootFolder);
    // Each step has() the whole slot, so the reads inside it cannot run off the end.
    for (size_t at = 0; bytes.has(at, kSlotBytes); at += kSlotBytes) {
        const uint8_t first = *bytes.u8(at + kName);
        if (first == kEndOfDirectory)
            break;
        const uint8_t attributes = *bytes.u8(at + kAttributes);
        // Long-name slots carry the volume bit among their attributes, so they are skipped first;
        // an entry with both the volume and directory bits is no label either.
        if (first == kDeletedMark || (attributes & kAttrLongNameMask) == kAttrLongNameMask
            || (attributes & (kAttrVolume | kAttrDirectory)) != kAttrVolume)
            continue;
        const auto name = *bytes.sub(at + kName, fat_ext_bpb::kLabelBytes);
        // A label of blanks is returned as an empty string, not as nullopt, and so still replaces
        // the boot sector's label.
        return platform::fromCp437({name.data(), name.size()}).trimmed();
    }
    return std::nullopt;
}

std::optional<VolumeIdentity> exfatVolumeIdentity(const platform::ByteReader& bootSector)
{
    if (!isExfatBootSector(bootSector))
        return std::nullopt;
    VolumeIdentity identity;
    identity.fileSystemName = QStringLiteral("exFAT");
    // The serial sits at 0x64; it reads as 0 if the sector is too short.
    identity.serialNumber = bootSector.u32le(exfat_boot::kSerialNumber).value_or(0);
    return identity;
}

std::optional<VolumeIdentity> ntfsVolumeIdentity(const platform::ByteReader& bootSector)
{
    if (!hasNtfsSignature(bootSector))
        return std::nullopt;
    VolumeIdentity identity;
    identity.fileSystemName = QStringLiteral("NTFS");
    const auto boot = parseNtfsBootSector(bootSector);
    // The 64-bit serial is cut to its low 32 bits; a boot sector that is signed but does not parse
    // gives serial 0.
    identity.serialNumber = boot ? static_cast<uint32_t>(boot->serialNumber) : 0;
    return identity;
}

QString ntfsVolumeName(std::span<const std::byte> record)
{
    namespace L = ntfs_layout;
    const platform::ByteReader bytes(record);
    const auto first = bytes.u16le(L::record::kFirstAttribute);
    // The record must begin with "FILE" and give a first-attribute offset before any attribute is
    // read.
    if (!first || record.size() < 4 || std::memcmp(record.data(), "FILE", 4) != 0)
        return {};
    // Every attribute is at least 16 bytes long, so the walk ends within the record.
    for (size_t offset = *first; bytes.has(offset, 16);) {
        const uint32_t type = *bytes.u32le(offset + L::attr::kType);
        const uint32_t length = *bytes.u32le(offset + L::attr::kLength);
        // The walk gives up on the end marker, a type above the last known one, a length below 16,
        // or an attribute running past the record; each of these returns an empty name.
        if (type == L::attr::kEndMarker || type > L::attr::kLastKnownType || length < 16 || !bytes.has(offset, length))
            return {};
        const auto attribute = *bytes.sub(offset, length);
        // Only a resident name is read; a non-resident one is passed over and the walk goes on.
        if (type == ntfs_volume_name::kVolumeNameType && attribute.u8(L::attr::kNonResident) == 0) {
            const auto valueLength = attribute.u32le(L::attr::kValueLength);
            const auto valueOffset = attribute.u16le(L::attr::kValueOffset);
            const auto value = valueLength && valueOffset ? attribute.sub(*valueOffset, *valueLength) : std::nullopt;
            if (!value)
                return {};
            // The value is UTF-16 code units: an odd trailing byte is dropped and at most 128
            // characters are taken.
            const size_t chars = std::min(value->size() / 2, ntfs_volume_name::kMaxNameChars);
            QString name;
            for (size_t i = 0; i < chars; ++i)
                name.append(QChar(*value->u16le(2 * i)));
            return name;
        }
        offset += length;
    }
    return {};
}
