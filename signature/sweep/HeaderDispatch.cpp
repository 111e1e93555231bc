// The shared two-byte filter over the enabled headers, and the masked comparisons behind it.
#include "signature/sweep/HeaderDispatch.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

uint16_t load16(const uint8_t* p)
{
    uint16_t v;
    // memcpy makes an unaligned load in native byte order; keys and values built here match the
    // loads in matchAt.
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint64_t load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

HeaderDispatch::HeaderDispatch(const SignatureTable& table, const EnabledSet& enabled)
{
    std::map<uint16_t, std::vector<Entry>> byOffset; // ascending offsets
    for (uint32_t i = 0; i < kSignatureCount; ++i) {
        if (!enabled.test(i))
            continue;
        const SignatureEntry& e = table.entry(i);
        // headerLength bytes of 0xFF: a 3-byte header keeps only the first three bytes of the
        // loaded word, so headerLength must be at most 8.
        uint8_t mask[8] = {};
        std::fill_n(mask, e.headerLength, uint8_t{0xFF});
        const uint64_t maskWord = load64(mask);
        byOffset[e.headerOffset].push_back(Entry{load64(e.header) & maskWord, maskWord, load16(e.header),
                                                 static_cast<uint16_t>(i),
                                                 static_cast<uint16_t>(e.headerOffset + e.headerLength)});
    }
    for (auto& [offset, list] : byOffset) {
        // Sorting by prefix then index lets lower_bound find a prefix's run, and within it the
        // lowest index comes first.
        std::sort(list.begin(), list.end(),
                  [](const Entry& a, const Entry& b) { return a.prefix != b.prefix ? a.prefix < b.prefix : a.index < b.index; });
        // Any fixed, distinct value per offset will do: it only spreads the offsets' keys apart.
        const auto scramble = static_cast<uint16_t>(probes_.size() * 0x9E37u);
        probes_.push_back(Probe{offset, scramble, static_cast<uint32_t>(entries_.size()),
                                static_cast<uint32_t>(entries_.size() + list.size())});
        for (const Entry& entry : list) {
            // Sixteen-bit keys map to 1024 words: key 130 sets bit 2 of word 2. A bit set by
            // another offset only costs a needless matchAt.
            const uint32_t key = entry.prefix ^ scramble;
            filter_[key / 64] |= uint64_t(1) << (key % 64);
            entries_.push_back(entry);
        }
    }
}

int HeaderDispatch::MatchHeader(const uint8_t* unit, size_t available) const
{
    int best = -1;
    // Every offset is probed, and best is passed along, so the lowest index over all offsets wins.
    for (const Probe& probe : probes_) {
        const uint32_t key = load16(unit + probe.offset) ^ probe.scramble;
        if ((filter_[key / 64] >> (key % 64)) & 1)
            best = matchAt(probe, unit, available, best);
    }
    return best;
}

// The lowest index below `best` among the entries of this offset whose header stands there.
int HeaderDispatch::matchAt(const Probe& probe, const uint8_t* unit, size_t available, int best) const
{
    const uint16_t prefix = load16(unit + probe.offset);
    const uint64_t bytes = load64(unit + probe.offset);
    const auto first = entries_.begin() + probe.firstEntry;
    const auto last = entries_.begin() + probe.endEntry;
    auto it = std::lower_bound(first, last, prefix, [](const Entry& e, uint16_t p) { return e.prefix < p; });
    for (; it != last && it->prefix == prefix; ++it) {
        // The run is in ascending index, so once it reaches best nothing lower can follow.
        if (best >= 0 && it->index >= best)
            break;
        // A header at offset 96 with length 8 ends at 104 and is rejected when only 100 bytes are
        // available.
        if ((bytes & it->mask) == it->value && it->end <= available)
            return it->index;
    }
    return best;
}
