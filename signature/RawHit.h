// One signature match: where the file starts and how large it is taken to be.
#pragma once

#include <cstdint>

struct RawHit {
    uint64_t startUnit = 0; // area unit in which the header stands
    uint64_t size = 0;      // bytes
    char typeName[16] = {}; // the entry's name, NUL-terminated
    uint32_t entryIndex = 0;
};
