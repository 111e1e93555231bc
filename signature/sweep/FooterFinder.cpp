// Footer search over block reads, with a memory of the searched range.
#include "signature/sweep/FooterFinder.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint64_t kFirstBlockBytes = 16 << 10; // most footers lie close: read little first
constexpr uint64_t kBlockBytes = 1 << 20;
}

FooterFinder::FooterFinder(const UnitDevice& device, const uint8_t* footer, uint32_t footerLength)
    : device_(device), footer_(footer, footer + footerLength)
{
}

std::optional<uint64_t> FooterFinder::FindFooter(uint64_t from, uint64_t to)
{
    if (from > from_) {
        from_ = from;
        if (found_ && *found_ < from)
            found_.reset();
    }
    searchedTo_ = std::max(searchedTo_, from_);
    if (!found_ && searchedTo_ < to)
        searchUpTo(to);
    if (found_ && *found_ + footer_.size() <= to)
        return found_;
    return std::nullopt;
}

// Searches footers that end in (searchedTo_, to], block by block, until one is found.
void FooterFinder::searchUpTo(uint64_t to)
{
    const uint64_t ub = device_.unitBytes();
    const uint64_t len = footer_.size();
    const uint64_t maxBlockUnits = std::max<uint64_t>(8, kBlockBytes / ub);
    uint64_t blockUnits = std::max<uint64_t>(8, kFirstBlockBytes / ub);
    for (; !found_ && searchedTo_ < to; blockUnits = std::min(maxBlockUnits, blockUnits * 2)) {
        // A footer that ends after searchedTo_ starts at or after searchedTo_ - (len - 1).
        const uint64_t scanFrom = std::max(from_, searchedTo_ >= len - 1 ? searchedTo_ - (len - 1) : 0);
        const uint64_t firstUnit = scanFrom / ub;
        const uint64_t lastUnit = (to + ub - 1) / ub; // exclusive
        const uint64_t count = std::min(blockUnits, lastUnit - firstUnit);
        // Grown as blocks grow: most footers lie within the first small block.
        if (buffer_.size() < count * ub) {
            buffer_.resize(static_cast<size_t>(count * ub));
            valid_.resize(static_cast<size_t>(count));
        }
        device_.readUnitsChecked(firstUnit, count, buffer_, valid_);
        const uint64_t blockEnd = std::min(to, (firstUnit + count) * ub);
        const auto* bytes = reinterpret_cast<const uint8_t*>(buffer_.data());
        // Search each run of whole units that were read; a footer never spans unread bytes.
        uint64_t i = 0;
        while (i < count && !found_) {
            if (!valid_[i]) {
                ++i;
                continue;
            }
            uint64_t j = i;
            while (j < count && valid_[j])
                ++j;
            const uint64_t runStart = std::max(scanFrom, (firstUnit + i) * ub);
            const uint64_t runEnd = std::min(blockEnd, (firstUnit + j) * ub);
            if (runEnd >= runStart + len) {
                const uint8_t* base = bytes + (runStart - firstUnit * ub);
                const void* hit = memmem(base, runEnd - runStart, footer_.data(), len);
                if (hit)
                    found_ = runStart + uint64_t(static_cast<const uint8_t*>(hit) - base);
            }
            i = j;
        }
        searchedTo_ = found_ ? std::max(searchedTo_, *found_ + len) : blockEnd;
    }
}
