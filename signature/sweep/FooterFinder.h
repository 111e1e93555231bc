// Finds a type's footer after its header, across unit boundaries. Headers come in ascending
// order and their search windows only move forward, so the finder remembers how far it has
// searched and where the next footer lies: every byte is searched at most once per type, and
// a run of headers without a footer costs linear time, not headers x window.
#pragma once

#include "signature/sweep/UnitDevice.h"

#include <cstdint>
#include <optional>
#include <vector>

class FooterFinder {
public:
    FooterFinder(const UnitDevice& device, const uint8_t* footer, uint32_t footerLength);

    // Start of the first footer lying wholly inside area bytes [from, to) and inside bytes that
    // were read; nullopt when there is none. Calls must not move `from` or `to` backwards.
    std::optional<uint64_t> FindFooter(uint64_t from, uint64_t to);

private:
    void searchUpTo(uint64_t to);

    const UnitDevice& device_;
    std::vector<uint8_t> footer_;
    uint64_t from_ = 0;
    uint64_t searchedTo_ = 0;         // every footer ending at or before this is known
    std::optional<uint64_t> found_;   // first footer starting at or after from_
    std::vector<std::byte> buffer_;
    std::vector<uint8_t> valid_;
};
