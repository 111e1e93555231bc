// Grouping of the enabled headers by offset and first byte.
#include "signature/HeaderDispatch.h"

#include <algorithm>
#include <cstring>

HeaderDispatch::HeaderDispatch(const SignatureTable& table, const EnabledSet& enabled) : table_(table)
{
    // Indices are visited in ascending order, so each byFirstByte list stays sorted ascending,
    // which match relies on.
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
        // Each entry is filed under its first header byte, so match only looks at entries whose
        // first byte equals the unit's byte at that offset.
        group->byFirstByte[e.header[0]].push_back(static_cast<uint16_t>(i));
    }
}

int HeaderDispatch::match(const uint8_t* unit) const
{
    int best = -1;
    for (const Group& group : groups_) {
        for (uint16_t index : group.byFirstByte[unit[group.offset]]) {
            // The lists ascend, so once an index reaches the best match from an earlier group,
            // nothing later in the list can be lower. For example, with entry 3 matched at offset
            // 0, a list 1, 5 at offset 8 tries 1 and stops at 5.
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
