// Finds the first enabled signature whose header stands in a unit without trying all 200: the
// entries are grouped by header offset and, within a group, by their first header byte, so a
// unit costs one bit test per distinct offset (on the header's first two bytes) and a comparison
// only where that bit is set. The answer is the lowest matching index,
// exactly what trying the entries in table order gives.
#pragma once

#include "signature/table/SignatureTable.h"

#include <array>
#include <cstdint>
#include <vector>

class HeaderDispatch {
public:
    HeaderDispatch(const SignatureTable& table, const EnabledSet& enabled);

    // unit: unitBytes bytes (at least 512, so every header offset lies inside). -1: no match.
    int MatchHeader(const uint8_t* unit) const;

private:
    struct Group {
        uint16_t offset;
        std::array<std::vector<uint16_t>, 256> byFirstByte; // ascending entry indices
    };
    static constexpr size_t kFilterWords = 65536 / 64;

    const SignatureTable& table_;
    std::vector<Group> groups_;
    std::vector<uint64_t> filters_; // per group: one bit per possible first two header bytes
};
