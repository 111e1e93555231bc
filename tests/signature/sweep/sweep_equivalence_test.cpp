// The fast sweep against the plain unit-by-unit algorithm on generated images: random data with
// headers and footers planted at unit starts, on unit boundaries and across them, in free and
// used units, with an area that runs past the end of the image.
#include "tests/signature/sweep/SignatureTestSupport.h"

#include "signature/freespace/FatFreeSpaceMap.h"
#include "tests/support/TestImages.h"

#include <random>

using namespace sigtest;

namespace {

struct Generated {
    Image image;
    std::set<uint64_t> used;
};

Generated generate(uint32_t seed, uint32_t ub, uint64_t units, const SignatureTable& table)
{
    std::mt19937 rng(seed);
    Generated g{Image(units * ub + (seed % 3 == 0 ? 300 : 0)), {}};
    for (auto& b : g.image.bytes)
        b = uint8_t(rng());
    auto pick = [&](uint64_t n) { return uint64_t(rng() % n); };
    const SignatureEntry& jpeg = table.entry(0);
    const SignatureEntry& png = table.entry(6);
    for (int i = 0; i < 60; ++i) {
        const uint64_t u = pick(units);
        const size_t base = size_t(u * ub);
        switch (pick(7)) {
        case 0: // any entry's header at its own offset
            g.image.put(base, table.entry(uint32_t(pick(kSignatureCount))));
            break;
        case 1: // a JPEG whose footer ends on a unit's last byte, a few units on
            g.image.put(base, jpeg);
            if (u + 3 < units)
                g.image.put(size_t((u + 3) * ub + ub - 2), jpeg, true);
            break;
        case 2: // a PNG whose footer spans two units
            g.image.put(base, png);
            if (u + 3 < units)
                g.image.put(size_t((u + 2) * ub + ub - 3), png, true);
            break;
        case 3: // a header with no footer anywhere near
            g.image.put(base, pick(2) ? jpeg : png);
            break;
        case 4: // a run of used units
            for (uint64_t k = 0; k < 1 + pick(20); ++k)
                g.used.insert(u + k);
            break;
        case 5: // headers of several entries in one unit: xls holds doc's, nef tiff's, rw2 sits after jpeg
            g.image.put(base, table.entry(192));
            if (pick(2))
                g.image.put(base, table.entry(116));
            g.image.put(base, table.entry(120));
            break;
        default: // a stray footer
            g.image.put(base + size_t(pick(ub - 8)), pick(2) ? jpeg : png, true);
            break;
        }
    }
    return g;
}

struct SweepRun {
    std::vector<RawHit> hits;
    bool stopped = false;
};

} // namespace

TEST(SweepEquivalence, FastSweepGivesTheHitsOfTheUnitByUnitAlgorithm)
{
    struct Case {
        uint32_t seed;
        uint32_t sectorsPerUnit;
        uint64_t units;
        uint64_t extraAreaUnits; // area beyond the image: never read, never matched
        uint64_t firstUnit;
        bool allTypes;
        uint64_t stopAtStep;     // 0: run to the end
    };
    const Case cases[] = {
        {1, 1, 12000, 0, 0, true, 0},     // crosses the 4 MiB chunk and 1 MiB footer blocks
        {2, 1, 3000, 40, 17, true, 0},
        {3, 4, 2500, 5, 0, true, 0},      // optical units
        {4, 1, 30, 0, 3, true, 0},        // fewer than 50 units
        {5, 1, 5000, 0, 0, false, 0},
        {6, 1, 9000, 0, 0, true, 23},     // stopped part-way
        {7, 1, 4000, 100, 0, false, 0},
        {9, 1, 6000, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        QTemporaryDir dir;
        SignatureTable table;
        if (!c.allTypes) {
            EnabledSet some;
            for (uint32_t i = 0; i < kSignatureCount; i += 1 + c.seed % 3)
                some.set(i);
            some.set(0);
            some.set(6);
            table.setEnabledSet(some);
        }
        const uint32_t ub = c.sectorsPerUnit * 512;
        Generated g = generate(c.seed, ub, c.units, table);
        const uint64_t area = c.units + c.extraAreaUnits;
        UnitDevice device = openUnits(g.image.write(dir), 0, c.sectorsPerUnit, area);

        auto runWith = [&](auto&& sweep) {
            ScanControl control;
            uint64_t steps = 0;
            control.onStep = [&] {
                if (++steps == c.stopAtStep)
                    control.running = false;
            };
            UsedUnitsMap map(g.used, c.firstUnit);
            SweepRun run;
            sweep(map, control, run);
            return std::pair(run, steps);
        };
        auto [fast, fastSteps] = runWith([&](FreeSpaceMap& map, ScanControl& control, SweepRun& run) {
            SweepResult r = SweepVolume(device, map, table, control);
            run.hits = r.hits;
            run.stopped = r.stopped;
        });
        auto [reference, referenceSteps] = runWith([&](FreeSpaceMap& map, ScanControl& control, SweepRun& run) {
            run.hits = referenceSweep(device, table, map, control, &run.stopped);
        });
        EXPECT_EQ(describe(fast.hits), describe(reference.hits));
        EXPECT_EQ(fast.stopped, reference.stopped);
        EXPECT_EQ(fastSteps, referenceSteps);
        EXPECT_EQ(fast.stopped, c.stopAtStep != 0);
        EXPECT_GE(reference.hits.size(), c.units >= 1000 ? 10u : 2u);
    }
}

TEST(SweepEquivalence, AgreesOnFatPartitionsWithTheirOwnMaps)
{
    const std::string image = test_images::fixture("raw.img");
    QORVANE_REQUIRE_IMAGE(image, "raw.img");
    struct Case {
        uint64_t start, sectors;
    };
    for (const Case c : {Case{2048, 8192}, Case{10240, 32768}, Case{43008, 110592}}) {
        SCOPED_TRACE(c.start);
        SignatureTable table;
        UnitDevice device = openUnits(image, c.start, 1, c.sectors);
        ScanControl control;
        auto fastMap = loadFatFreeSpaceMap(device).map;
        auto referenceMap = loadFatFreeSpaceMap(device).map;
        auto fast = SweepVolume(device, *fastMap, table, control).hits;
        auto reference = referenceSweep(device, table, *referenceMap, control);
        EXPECT_EQ(describe(fast), describe(reference));
        EXPECT_EQ(fast.size(), 7u);
    }
}
