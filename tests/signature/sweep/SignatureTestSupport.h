// Helpers for the signature tests: byte images written to temporary files, a free-space map
// with chosen used units, and the plain unit-by-unit sweep that the fast sweep must agree with.
#pragma once

#include "signature/sweep/CSignatureScanner.h"
#include "signature/freespace/FreeSpaceMap.h"
#include "signature/sweep/SignatureSweep.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace sigtest {

// A byte image that tests plant signatures into, then open as a device.
struct Image {
    std::vector<uint8_t> bytes;

    explicit Image(size_t size, uint8_t fill = 0) : bytes(size, fill) {}
    void put(size_t offset, std::initializer_list<uint8_t> data) { put(offset, std::vector<uint8_t>(data)); }
    void put(size_t offset, const std::vector<uint8_t>& data)
    {
        std::copy(data.begin(), data.end(), bytes.begin() + static_cast<ptrdiff_t>(offset));
    }
    void put(size_t offset, const SignatureEntry& e, bool footer = false)
    {
        const uint8_t* p = footer ? e.footer : e.header;
        const size_t n = footer ? e.footerLength : e.headerLength;
        std::copy(p, p + n, bytes.begin() + static_cast<ptrdiff_t>(offset + (footer ? 0 : e.headerOffset)));
    }
    std::string write(const QTemporaryDir& dir, const std::string& name = "image.bin") const
    {
        std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

inline UnitDevice openUnits(const std::string& path, uint64_t partitionStart, uint32_t sectorsPerUnit, uint64_t areaUnits)
{
    auto device = platform::Device::open(path);
    EXPECT_TRUE(device.has_value());
    return UnitDevice(device ? *device : nullptr, partitionStart, sectorsPerUnit, areaUnits);
}

// Free everywhere except the listed units.
class UsedUnitsMap : public FreeSpaceMap {
public:
    UsedUnitsMap(std::set<uint64_t> used, uint64_t first = 0) : used_(std::move(used)), first_(first) {}
    uint64_t firstUnit() const override { return first_; }
    bool isFree(uint64_t unit) override { return !used_.contains(unit); }

private:
    std::set<uint64_t> used_;
    uint64_t first_;
};

// The sweep as the unit-by-unit algorithm, written from the rules and not from the fast sweep:
// per unit one header match, then the free test, then the footer rule: the first footer from the
// first byte of the header's unit on, through the unit maxSize / unitBytes + 1 units further (not
// past the area), lying wholly in bytes that were read, ends the file; the last hit is cut at the
// end of the area. Bytes beyond the device's end (a partial last unit) are not there: no header
// or footer lies in them and no size reaches into them. Slow and plain on purpose.

// The bytes of area unit `unit` that were read: a whole unit, the part before the device's end,
// or none.
inline std::vector<uint8_t> referenceUnitBytes(const UnitDevice& device, uint64_t unit)
{
    std::vector<std::byte> bytes(device.unitBytes());
    auto got = device.device()->readAt((device.partitionStart() + unit) * device.unitBytes(), bytes);
    std::vector<uint8_t> out;
    for (size_t k = 0; got && k < *got; ++k)
        out.push_back(uint8_t(bytes[k]));
    return out;
}

// The first enabled entry, in table order, whose header bytes stand at its offset in the unit.
inline int64_t referenceMatchHeader(const UnitDevice& device, const SignatureTable& table, uint64_t unit)
{
    const std::vector<uint8_t> bytes = referenceUnitBytes(device, unit);
    const EnabledSet enabled = table.enabledSet();
    for (uint32_t i = 0; i < kSignatureCount; ++i) {
        const SignatureEntry& e = table.entry(i);
        bool match = enabled.test(i) && e.headerOffset + e.headerLength <= bytes.size();
        for (size_t k = 0; k < e.headerLength && match; ++k)
            match = bytes[e.headerOffset + k] == e.header[k];
        if (match)
            return i;
    }
    return -1;
}

inline std::optional<uint64_t> referenceFooterEnd(const UnitDevice& device, const SignatureEntry& e, uint64_t unit,
                                                  uint64_t areaUnits)
{
    const uint64_t ub = device.unitBytes();
    const uint64_t lastUnit = std::min(unit + e.maxSize / ub + 1, areaUnits - 1);
    std::vector<uint8_t> data;
    std::vector<bool> valid;
    for (uint64_t f = unit; f <= lastUnit; ++f) {
        const std::vector<uint8_t> one = referenceUnitBytes(device, f);
        for (size_t k = 0; k < ub; ++k) {
            data.push_back(k < one.size() ? one[k] : 0);
            valid.push_back(k < one.size());
        }
    }
    for (size_t p = 0; p + e.footerLength <= data.size(); ++p) {
        bool match = true;
        for (size_t k = 0; k < e.footerLength && match; ++k)
            match = valid[p + k] && data[p + k] == e.footer[k];
        if (match)
            return unit * ub + p + e.footerLength;
    }
    return std::nullopt;
}

inline std::vector<RawHit> referenceSweep(const UnitDevice& device, const SignatureTable& table, FreeSpaceMap& map,
                                          const ScanControl& control, bool* stopped = nullptr)
{
    const uint64_t count = device.areaUnits();
    const uint64_t ub = device.unitBytes();
    const uint64_t step = std::max<uint64_t>(1, count / 50);
    uint64_t lastStep = 0;
    std::vector<RawHit> hits;
    for (uint64_t u = map.firstUnit(); u < count; ++u) {
        if (u / step != lastStep) {
            control.step();
            lastStep = u / step;
        }
        if (control.stopRequested()) {
            if (stopped)
                *stopped = true;
            break;
        }
        const int64_t index = referenceMatchHeader(device, table, u);
        const bool free = map.isFree(u);
        if (index < 0 || !free)
            continue;
        const SignatureEntry& e = table.entry(static_cast<uint32_t>(index));
        uint64_t size = e.maxSize;
        if (e.footerLength != 0) {
            auto end = referenceFooterEnd(device, e, u, count);
            size = end ? *end - u * ub : 0;
        }
        if (size != 0)
            hits.push_back(RawHit{u, size, static_cast<uint32_t>(index)});
    }
    for (size_t k = 0; k + 1 < hits.size(); ++k)
        hits[k].size = std::min(hits[k].size, (hits[k + 1].startUnit - hits[k].startUnit) * ub);
    const uint64_t areaEnd = std::min(count * ub, device.device()->sizeBytes() - device.partitionStart() * ub);
    if (!hits.empty())
        hits.back().size = std::min(hits.back().size, areaEnd - hits.back().startUnit * ub);
    return hits;
}

inline std::string describe(const std::vector<RawHit>& hits)
{
    std::string s;
    for (const RawHit& h : hits)
        s += std::to_string(h.startUnit) + ":" + h.typeName() + ":" + std::to_string(h.size) + " ";
    return s;
}

} // namespace sigtest
