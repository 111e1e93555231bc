// Finds the first enabled signature whose header stands in a unit without trying all 200: the
// entries are grouped by header offset and, within a group, by their first header byte, so a
// unit costs one table lookup per distinct offset. The answer is the lowest matching index,
// exactly what trying the entries in table order gives.
#pragma once

#include "signature/SignatureTable.h"

#include <array>
#include <cstdint>
#include <vector>

class HeaderDispatch {
public:
    HeaderDispatch(const SignatureTable& table, const EnabledSet& enabled);

    // unit: unitBytes bytes (at least 512, so every header offset lies inside). -1: no match.
    int match(const uint8_t* unit) const;

private:
    struct Group {
        uint16_t offset;
        std::array<std::vector<uint16_t>, 256> byFirstByte; // ascending entry indices
    };
    const SignatureTable& table_;
    std::vector<Group> groups_;
};
