// Sizing, clipping, free space, progress and stopping of the sweep, on small planted images.
#include "tests/signature/sweep/SignatureTestSupport.h"

using namespace sigtest;

namespace {

const std::vector<uint8_t> kJpegHead = {0xFF, 0xD8, 0xFF, 0xE0};
const std::vector<uint8_t> kJpegFoot = {0xFF, 0xD9};
const std::vector<uint8_t> kPdf = {0x25, 0x50, 0x44, 0x46};
const std::vector<uint8_t> kPngHead = {0x89, 0x50, 0x4E, 0x47};
const std::vector<uint8_t> kPngFoot = {0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

struct Plant {
    uint64_t byte;
    std::vector<uint8_t> bytes;
};

struct Expected {
    uint64_t unit;
    const char* type;
    uint64_t size;
};

std::vector<RawHit> sweepBytes(const std::vector<Plant>& plants, uint64_t imageBytes, uint64_t areaUnits,
                               std::set<uint64_t> used = {}, ScanControl* control = nullptr)
{
    QTemporaryDir dir;
    Image image(imageBytes);
    for (const Plant& p : plants)
        image.put(p.byte, p.bytes);
    UnitDevice device = openUnits(image.write(dir), 0, 1, areaUnits);
    UsedUnitsMap map(std::move(used));
    SignatureTable table;
    ScanControl own;
    return SweepVolume(device, map, table, control ? *control : own).hits;
}

std::vector<RawHit> sweep(const std::vector<Plant>& plants, uint64_t imageUnits, uint64_t areaUnits,
                          std::set<uint64_t> used = {}, ScanControl* control = nullptr)
{
    return sweepBytes(plants, imageUnits * 512, areaUnits, std::move(used), control);
}

void expectHits(const std::vector<RawHit>& hits, const std::vector<Expected>& expected)
{
    ASSERT_EQ(hits.size(), expected.size()) << describe(hits);
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].startUnit, expected[i].unit);
        EXPECT_STREQ(hits[i].typeName(), expected[i].type);
        EXPECT_EQ(hits[i].size, expected[i].size);
    }
}

} // namespace

TEST(SignatureSweep, SizesHitsByFooterMaximumAndNextHit)
{
    struct Case {
        const char* what;
        std::vector<Plant> plants;
        uint64_t imageUnits, areaUnits;
        std::set<uint64_t> used;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"two pdf 3 units apart: the first is cut, the last ends with the area",
         {{10 * 512, kPdf}, {13 * 512, kPdf}}, 100, 100, {}, {{10, "pdf", 3 * 512}, {13, "pdf", 87 * 512}}},
        {"a unit starting FF D8 FF D9 is a 4-byte jpeg", {{0, {0xFF, 0xD8, 0xFF, 0xD9}}}, 10, 10, {},
         {{0, "jpeg", 4}}},
        {"jpeg footer in its own unit at bytes 198-199",
         {{0, kJpegHead}, {198, kJpegFoot}}, 10, 10, {}, {{0, "jpeg", 200}}},
        {"jpeg without a footer gives no hit", {{512, kJpegHead}}, 10, 10, {}, {}},
        {"jpeg footer ending on the unit's last byte", {{512, kJpegHead}, {2 * 512 - 2, kJpegFoot}}, 10, 10, {},
         {{1, "jpeg", 512}}},
        {"jpeg footer spanning two units", {{512, kJpegHead}, {3 * 512 - 1, kJpegFoot}}, 10, 10, {},
         {{1, "jpeg", 2 * 512 + 1}}},
        {"png footer spanning two units", {{0, kPngHead}, {512 - 4, kPngFoot}}, 10, 10, {},
         {{0, "png", 516}}},
        {"the first FF D9 ends a jpeg", {{0, kJpegHead}, {600, kJpegFoot}, {900, kJpegFoot}}, 10, 10, {},
         {{0, "jpeg", 602}}},
        {"a footer beyond the area is not found", {{95 * 512, kJpegHead}, {150 * 512, kJpegFoot}}, 200, 100, {}, {}},
        {"a header in a used unit gives no hit, its footer still ends the next",
         {{2 * 512, kJpegHead}, {5 * 512, kJpegHead}, {7 * 512, kJpegFoot}}, 10, 10, {5},
         {{2, "jpeg", 5 * 512 + 2}}},
        {"an area past the end of the image: the last hit ends with the image",
         {{9 * 512, kPdf}}, 10, 20, {}, {{9, "pdf", 512}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectHits(sweep(c.plants, c.imageUnits, c.areaUnits, c.used), c.expected);
    }
}

// An image whose length is not a multiple of the unit: its last unit holds only the bytes before
// the image's end. Headers and footers there count like anywhere else, as long as they lie wholly
// inside the image, and no hit reaches past its end (that is what a copy of the hit writes).
TEST(SignatureSweep, PartialLastUnitIsSweptOverTheBytesTheImageHas)
{
    const uint64_t end = 10 * 512 + 300; // unit 10 holds 300 bytes
    struct Case {
        const char* what;
        std::vector<Plant> plants;
        uint64_t imageBytes;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"a header in the partial unit", {{10 * 512, kPdf}}, end, {{10, "pdf", 300}}},
        {"header and footer in the partial unit", {{10 * 512, kJpegHead}, {10 * 512 + 100, kJpegFoot}}, end,
         {{10, "jpeg", 102}}},
        {"a footer in the partial unit ends an earlier jpeg", {{8 * 512, kJpegHead}, {10 * 512 + 200, kJpegFoot}},
         end, {{8, "jpeg", 2 * 512 + 202}}},
        {"a footer ending on the image's last byte", {{9 * 512, kPngHead}, {end - 8, kPngFoot}}, end,
         {{9, "png", 512 + 300}}},
        {"the last hit is cut at the image's end, not the unit's", {{3 * 512, kPdf}}, end, {{3, "pdf", end - 3 * 512}}},
        {"a header whose zero bytes would lie past the end", {{10 * 512, {'M', 'S', 'C', 'F'}}}, 10 * 512 + 4, {}},
        {"a tar header at 257 cut by the end", {{10 * 512 + 257, {'u', 's', 't', 'a', 'r'}}}, 10 * 512 + 262, {}},
        {"a jpeg footer cut by the end", {{9 * 512, kJpegHead}, {end - 1, {0xFF}}}, end, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectHits(sweepBytes(c.plants, c.imageBytes, c.imageBytes / 512 + 1), c.expected);
    }
}

// The footer search reads ahead in blocks that grow from the header on; a footer cut in two by
// the end of one block must still be found. Each header here has its footer straddling the unit
// boundary d units after it, for every d up to 256 (past several block boundaries), once with the
// two-byte JPEG footer and once with the eight-byte PNG footer split at each of its seven places.
TEST(SignatureSweep, FootersStraddlingEveryUnitBoundaryAreFound)
{
    constexpr uint64_t kMaxDistance = 256;
    std::vector<Plant> plants;
    std::vector<Expected> expected;
    uint64_t unit = 0;
    for (uint64_t d = 1; d <= kMaxDistance; ++d) {
        const uint64_t boundary = (unit + d) * 512;
        plants.push_back({unit * 512, kJpegHead});
        plants.push_back({boundary - 1, kJpegFoot});
        expected.push_back({unit, "jpeg", d * 512 + 1});
        unit += d + 1;
        const uint64_t before = 1 + d % 7; // footer bytes before the boundary
        plants.push_back({unit * 512, kPngHead});
        plants.push_back({(unit + d) * 512 - before, kPngFoot});
        expected.push_back({unit, "png", d * 512 + 8 - before});
        unit += d + 1;
    }
    expectHits(sweep(plants, unit, unit), expected);
}

TEST(SignatureSweep, StepsFiftyTimesAndStopsWhereAsked)
{
    struct Case {
        uint64_t units;
        uint64_t expectedSteps;
    };
    for (const Case c : {Case{30, 29}, Case{1000, 49}, Case{1049, 52}}) {
        SCOPED_TRACE(c.units);
        ScanControl control;
        uint64_t steps = 0;
        control.onStep = [&] { ++steps; };
        sweep({}, c.units, c.units, {}, &control);
        EXPECT_EQ(steps, c.expectedSteps);
    }

    // Cancel at the third step (unit 40 of 1000): the hits before it stay, cut against each other
    // and against the area's end.
    ScanControl control;
    uint64_t steps = 0;
    control.onStep = [&] {
        if (++steps == 2)
            control.running = false;
    };
    auto hits = sweep({{5 * 512, kPdf}, {8 * 512, kPdf}, {60 * 512, kPdf}}, 1000, 1000, {}, &control);
    expectHits(hits, {{5, "pdf", 3 * 512}, {8, "pdf", 992 * 512}});

    ScanControl stopped;
    stopped.stop = true;
    EXPECT_TRUE(sweep({{0, kPdf}}, 10, 10, {}, &stopped).empty());
}

TEST(SignatureSweep, JpegHeadersWithoutFooterStayLinear)
{
    // 64 MiB of units that all start a jpeg and never end one: every unit's footer search would
    // cover 21 MB again if the searched range were not remembered.
    const uint64_t units = 64 * 2048;
    std::vector<Plant> plants;
    for (uint64_t u = 0; u < units; ++u)
        plants.push_back({u * 512, kJpegHead});
    EXPECT_TRUE(sweep(plants, units, units).empty());
}
