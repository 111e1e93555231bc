// The sweep: chunked reads, header dispatch, free test, footer sizing, clipping.
#include "signature/sweep/SignatureSweep.h"

#include "signature/sweep/FooterFinder.h"
#include "signature/sweep/HeaderDispatch.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr uint64_t kChunkBytes = 256 << 10; // stays in cache between the read and the match

class Sweeper {
public:
    Sweeper(const UnitDevice& device, FreeSpaceMap& freeMap, const SignatureTable& table, const ScanControl& control)
        : device_(device), freeMap_(freeMap), table_(table), control_(control),
          ub_(device.unitBytes()), count_(device.areaUnits()), areaBytes_(device.areaBytes()),
          wholeUnits_(areaBytes_ / ub_), step_(std::max<uint64_t>(1, count_ / kProgressSteps)), nextStepUnit_(step_)
    {
    }

    SweepResult run()
    {
        SweepResult result;
        const uint64_t first = freeMap_.firstUnit();
        const uint64_t chunkUnits = std::clamp<uint64_t>(kChunkBytes / ub_, 1, count_ > first ? count_ - first : 1);
        // One buffer, read and matched on this thread while it is still in this core's cache: a
        // read-ahead thread cost more in handing chunks over than it saved.
        std::vector<std::byte> bytes(static_cast<size_t>(chunkUnits * ub_));
        std::vector<uint8_t> valid(static_cast<size_t>(chunkUnits));
        for (uint64_t chunk = first; chunk < count_ && !result.stopped; chunk += chunkUnits) {
            const uint64_t units = std::min(chunkUnits, count_ - chunk);
            device_.readUnitsChecked(chunk, units, bytes, valid);
            refreshDispatch();
            sweepChunk(chunk, units, reinterpret_cast<const uint8_t*>(bytes.data()), valid.data(), result);
        }
        clipHits(result.hits, ub_, areaBytes_);
        return result;
    }

private:
    void sweepChunk(uint64_t firstUnit, uint64_t units, const uint8_t* bytes, const uint8_t* valid, SweepResult& result)
    {
        for (uint64_t j = 0; j < units; ++j) {
            const uint64_t u = firstUnit + j;
            if (u >= nextStepUnit_) {
                control_.step();
                nextStepUnit_ = (u / step_ + 1) * step_;
            }
            if (control_.stopRequested()) {
                result.stopped = true;
                return;
            }
            if (!valid[j])
                continue;
            const size_t available = u < wholeUnits_ ? HeaderDispatch::kWholeUnit : size_t(areaBytes_ - u * ub_);
            const int index = dispatch_->MatchHeader(bytes + j * ub_, available);
            if (index < 0 || !freeMap_.isFree(u))
                continue;
            const uint64_t size = sizeHit(static_cast<uint32_t>(index), u);
            if (size != 0)
                result.hits.push_back(RawHit{u, size, static_cast<uint32_t>(index)});
        }
    }

    // The file-types dialog may publish a new choice while we sweep; it takes effect at the next chunk.
    void refreshDispatch()
    {
        EnabledSet now = table_.enabledSet();
        if (!dispatch_ || now != enabled_) {
            enabled_ = now;
            dispatch_ = std::make_unique<HeaderDispatch>(table_, enabled_);
        }
    }

    uint64_t sizeHit(uint32_t index, uint64_t unit)
    {
        const SignatureEntry& entry = table_.entry(index);
        if (entry.footerLength == 0)
            return entry.maxSize;
        auto& finder = finders_[index];
        if (!finder)
            finder = std::make_unique<FooterFinder>(device_, entry.footer, entry.footerLength);
        const FooterWindow window = footerWindow(entry, unit, ub_, count_, areaBytes_);
        auto at = finder->FindFooter(window.from, window.to);
        if (!at)
            return 0; // a type with a footer whose footer was not found gets no hit
        return *at + entry.footerLength - unit * ub_;
    }

    const UnitDevice& device_;
    FreeSpaceMap& freeMap_;
    const SignatureTable& table_;
    const ScanControl& control_;
    const uint64_t ub_;
    const uint64_t count_;
    const uint64_t areaBytes_;
    const uint64_t wholeUnits_; // units before a partial last one
    const uint64_t step_;       // units per progress step
    uint64_t nextStepUnit_;     // the first unit of the next progress step
    EnabledSet enabled_;
    std::unique_ptr<HeaderDispatch> dispatch_;
    std::map<uint32_t, std::unique_ptr<FooterFinder>> finders_;
};

} // namespace

FooterWindow footerWindow(const SignatureEntry& entry, uint64_t unit, uint32_t unitBytes, uint64_t areaUnits,
                          uint64_t areaBytes)
{
    const uint64_t lastUnit = std::min(unit + entry.maxSize / unitBytes + 1, areaUnits - 1);
    return {unit * unitBytes, std::min((lastUnit + 1) * unitBytes, areaBytes)};
}

void clipHits(std::vector<RawHit>& hits, uint32_t unitBytes, uint64_t areaBytes)
{
    for (size_t k = 0; k < hits.size(); ++k) {
        const uint64_t start = hits[k].startUnit * unitBytes;
        const uint64_t limit = k + 1 < hits.size() ? hits[k + 1].startUnit * unitBytes : areaBytes;
        hits[k].size = std::min(hits[k].size, limit - start);
    }
}

SweepResult SweepVolume(const UnitDevice& device, FreeSpaceMap& freeMap, const SignatureTable& table,
                        const ScanControl& control)
{
    return Sweeper(device, freeMap, table, control).run();
}
