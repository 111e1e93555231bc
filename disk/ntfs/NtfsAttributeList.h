// The attribute list of an NTFS record ($ATTRIBUTE_LIST): which records hold the attributes of a
// file whose attributes do not fit in its base record, and where each piece of a non-resident
// attribute starts. Parsed from the list's value; the records themselves are read elsewhere.
#pragma once

#include "platform/Error.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct NtfsAttributeListEntry {
    uint32_t type = 0;
    bool unnamed = true;        // the attribute has no name (the unnamed $DATA is the file's data)
    uint64_t firstVcn = 0;      // the piece's first VCN; 0 for a resident attribute
    uint64_t recordNumber = 0;  // the record holding the attribute or piece
    uint16_t sequence = 0;      // that record's sequence number when the list was written
    uint16_t attributeId = 0;
};

// The entries in list order. Fails with 87 when an entry is shorter than its fields or runs past
// the value, or its name lies outside it.
platform::Result<std::vector<NtfsAttributeListEntry>> parseNtfsAttributeList(std::span<const std::byte> value);
