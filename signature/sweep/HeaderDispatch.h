// Finds the first enabled signature whose header stands in a unit without trying all 200. The
// headers stand at a few distinct offsets; at each one the unit's two bytes there are looked up
// in one small bit filter that all offsets share (each offset's keys are scrambled differently),
// so that a unit that holds no header costs one probe per offset into memory that stays in the
// first-level cache. Only where a bit is set are the entries of that offset and those two bytes
// compared, eight bytes at a time under a mask. The answer is the lowest matching index, exactly
// what trying the entries in table order gives.
#pragma once

#include "signature/table/SignatureTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class HeaderDispatch {
public:
    HeaderDispatch(const SignatureTable& table, const EnabledSet& enabled);

    static constexpr size_t kWholeUnit = SIZE_MAX;

    // unit: at least 512 bytes, so that every header offset and the eight bytes after it lie
    // inside. Only headers that end within the first `available` bytes count (the device's last
    // unit may be partial: what lies beyond its end is not on the device). -1: no match.
    int MatchHeader(const uint8_t* unit, size_t available = kWholeUnit) const;

private:
    struct Probe {
        uint16_t offset;
        uint16_t scramble;   // xor-ed into the key, so that offsets share the filter sparsely
        uint32_t firstEntry; // this offset's entries in entries_, sorted by (prefix, index)
        uint32_t endEntry;
    };
    struct Entry {
        uint64_t value; // the header's bytes as an unaligned load reads them, masked
        uint64_t mask;  // the header's bytes
        uint16_t prefix;
        uint16_t index;
        uint16_t end;   // offset + header length
    };
    static constexpr size_t kFilterWords = 65536 / 64;

    int matchAt(const Probe& probe, const uint8_t* unit, size_t available, int best) const;

    std::vector<Probe> probes_; // ascending offsets
    std::vector<Entry> entries_;
    std::array<uint64_t, kFilterWords> filter_{};
};
