// Attribute list entries, every field checked against the list's value.
#include "disk/ntfs/NtfsAttributeList.h"

#include "disk/ntfs/NtfsRecordLayout.h"
#include "platform/ByteReader.h"

#include <string>

namespace L = ntfs_layout;

platform::Result<std::vector<NtfsAttributeListEntry>> parseNtfsAttributeList(std::span<const std::byte> value)
{
    const platform::ByteReader list(value);
    std::vector<NtfsAttributeListEntry> entries;
    // Every entry is at least kMinEntryBytes long, so the walk ends within the value.
    for (size_t at = 0; at < list.size();) {
        // Each failure names the entry by its index, which is the number of entries already
        // accepted, and tags the error with the list as its source.
        const auto corrupt = [&](const std::string& what) {
            return platform::fail(platform::Error::fromCode(
                platform::win::InvalidParameter, "entry " + std::to_string(entries.size()) + " " + what,
                "attribute list"));
        };
        const auto length = list.u16le(at + L::attrlist::kEntryLength);
        // The length must cover the fixed fields and fit in what is left of the value, so the walk
        // always advances and never reads past the value.
        if (!length || *length < L::attrlist::kMinEntryBytes || !list.has(at, *length))
            return corrupt("runs past the list");
        const auto entry = *list.sub(at, *length);
        // These reads are not tested because the minimum-length check above guarantees the fixed
        // fields are present.
        const uint8_t nameLength = *entry.u8(L::attrlist::kNameLength);
        // The name is stored as 16-bit characters, so a name of 4 characters at offset 0x1A must
        // fit in bytes 0x1A to 0x21 of the entry.
        if (!entry.has(*entry.u8(L::attrlist::kNameOffset), size_t(nameLength) * 2))
            return corrupt("has its name outside it");
        // The reference holds the record number in its low bits and the sequence number in its top
        // 16 bits.
        const uint64_t reference = *entry.u64le(L::attrlist::kReference);
        entries.push_back({*entry.u32le(L::attrlist::kType), nameLength == 0, *entry.u64le(L::attrlist::kFirstVcn),
                           reference & L::filename::kRecordNumberMask,
                           static_cast<uint16_t>(reference >> L::filename::kSequenceShift),
                           *entry.u16le(L::attrlist::kAttributeId)});
        at += *length;
    }
    return entries;
}
