// One signature match: where the file starts, how large it is taken to be, and its type. A RAW
// scan keeps millions of these, so the type is its table index and its name is looked up.
#pragma once

#include "signature/table/SignatureTable.h"

#include <cstdint>

struct RawHit {
    uint64_t startUnit = 0; // area unit in which the header stands
    uint64_t size = 0;      // bytes
    uint32_t entryIndex = 0;

    // The entry's name, NUL-terminated ("jpeg"; may be empty).
    const char* typeName() const { return builtInSignatures()[entryIndex].name; }
};
