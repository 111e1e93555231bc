// Grouping of the enabled headers by offset and first byte.
#include "signature/sweep/HeaderDispatch.h"

#include <algorithm>
#include <cstring>

HeaderDispatch::HeaderDispatch(const SignatureTable& table, const EnabledSet& enabled) : table_(table)
{
    for (uint32_t i = 0; i < kSignatureCount; ++i) {
        if (!enabled.test(i))
            continue;
        const SignatureEntry& e = table.entry(i);
        auto group = std::find_if(groups_.begin(), groups_.end(),
                                  [&](const Group& g) { return g.offset == e.headerOffset; });
        if (group == groups_.end()) {
            groups_.push_back(Group{e.headerOffset, {}});
            group = groups_.end() - 1;
        }
        group->byFirstByte[e.header[0]].push_back(static_cast<uint16_t>(i));
    }
    // Ascending offsets walk each unit's bytes front to back.
    std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) { return a.offset < b.offset; });
    filters_.assign(groups_.size() * kFilterWords, 0);
    for (size_t g = 0; g < groups_.size(); ++g)
        for (const auto& list : groups_[g].byFirstByte)
            for (uint16_t index : list) {
                const SignatureEntry& e = table.entry(index);
                const uint32_t key = e.header[0] | (uint32_t(e.header[1]) << 8); // every header has 2+ bytes
                filters_[g * kFilterWords + key / 64] |= uint64_t(1) << (key % 64);
            }
}

int HeaderDispatch::MatchHeader(const uint8_t* unit) const
{
    int best = -1;
    for (size_t g = 0; g < groups_.size(); ++g) {
        const Group& group = groups_[g];
        const uint32_t key = unit[group.offset] | (uint32_t(unit[group.offset + 1]) << 8);
        if (((filters_[g * kFilterWords + key / 64] >> (key % 64)) & 1) == 0)
            continue;
        for (uint16_t index : group.byFirstByte[unit[group.offset]]) {
            if (best >= 0 && index >= best)
                break;
            const SignatureEntry& e = table_.entry(index);
            if (std::memcmp(unit + group.offset, e.header, e.headerLength) == 0) {
                best = index;
                break;
            }
        }
    }
    return best;
}
