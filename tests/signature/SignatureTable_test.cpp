// The built-in table's values and the unit-level header matcher's priority.
#include "SignatureTestSupport.h"

#include <cstring>

using namespace sigtest;

namespace {

// Members are destroyed in reverse order, so the scanner and its session go before the directory
// that holds the image file.
struct Fixture {
    QTemporaryDir dir;
    CSignatureScanner scanner;

    // Adopts a one-image session whose area is the whole image.
    void load(const Image& image, uint32_t sectorsPerUnit = 1)
    {
        // Integer division drops any trailing bytes that do not fill a whole unit.
        const uint64_t units = image.bytes.size() / (512 * sectorsPerUnit);
        // The session has no hits; the matcher only reads units through it.
        scanner.adopt(std::make_shared<RawScanSession>(openUnits(image.write(dir), 0, sectorsPerUnit, units),
                                                       std::vector<RawHit>{}));
    }
};

} // namespace

TEST(SignatureTable, HoldsTheBuiltInValues)
{
    SignatureTable table;
    int defaultMax = 0, described = 0, withFooter = 0;
    for (const SignatureEntry& e : table.entries()) {
        // Each comparison adds 1 or 0 to its count.
        defaultMax += e.maxSize == 2000000000ull;
        described += e.description[0] != '\0';
        withFooter += e.footerLength != 0;
        EXPECT_GE(e.headerLength, 2);
        EXPECT_LE(e.headerLength, 8);
        // The largest offset allowed is 257, the one the tar entry uses.
        EXPECT_LE(e.headerOffset, 257);
        // A name must fit in a 15-byte buffer with its terminator, as GetName's `name[15]` below
        // needs.
        EXPECT_LT(std::strlen(e.name), 15u);
    }
    EXPECT_EQ(defaultMax, 150);
    EXPECT_EQ(described, 22);
    EXPECT_EQ(withFooter, 2);

    struct Case {
        uint32_t index;
        const char* name;
        const char* description;
        std::vector<uint8_t> header;
        uint16_t offset;
        std::vector<uint8_t> footer;
        uint64_t maxSize;
    };
    const Case cases[] = {
        {0, "jpeg", "", {0xFF, 0xD8, 0xFF}, 0, {0xFF, 0xD9}, 21000000},
        {6, "png", "", {0x89, 0x50, 0x4E, 0x47}, 0, {0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82}, 11000000},
        {9, "zip", "Method 3", {0x50, 0x4B, 0x30, 0x30}, 0, {}, 51000000},
        {33, "tar", "Method 1", {0x75, 0x73, 0x74, 0x61, 0x72, 0x20, 0x20, 0x00}, 257, {}, 52000000},
        {49, "mkv", "", {0x6D, 0x61, 0x74, 0x72, 0x6F, 0x73, 0x6B, 0x61}, 8, {}, 17000000000ull},
        {77, "", "", {0x53, 0x5A, 0x0A, 0x04}, 0, {}, 2000000000},
        {122, "pic", "Pictor Bitmap", {0x00, 0x08, 0xFF, 0x53, 0x04, 0x00, 0x00, 0x03}, 9, {}, 2000000000},
        {143, "xwd", "", {0x62, 0x69, 0x74, 0x6D, 0x61, 0x70}, 100, {}, 2000000000},
        {180, "ani", "Atari NEOchrome Animation", {0xBA, 0xBE, 0xEB, 0xEA}, 0, {}, 2000000000},
        {199, "abd", "", {0x91, 0x89, 0x98, 0x19, 0x44, 0x00, 0x00, 0x00}, 0, {}, 2000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const SignatureEntry& e = table.entry(c.index);
        EXPECT_STREQ(e.name, c.name);
        EXPECT_STREQ(e.description, c.description);
        EXPECT_EQ(std::vector<uint8_t>(e.header, e.header + e.headerLength), c.header);
        EXPECT_EQ(e.headerOffset, c.offset);
        EXPECT_EQ(std::vector<uint8_t>(e.footer, e.footer + e.footerLength), c.footer);
        EXPECT_EQ(e.maxSize, c.maxSize);
    }
}

// The enabled set is replaced as a whole by setEnabledSet, changed one entry at a time by
// SetEnabled, and refilled by BuildSignatureTable.
TEST(SignatureTable, FlagsStartEnabledAndChangeAsOneSet)
{
    CSignatureScanner scanner;
    EXPECT_EQ(scanner.IsEnabled(0), 1);
    EnabledSet only;
    only.set(6);
    // Replacing the set turns entry 0 off even though it was not named.
    scanner.table().setEnabledSet(only);
    EXPECT_EQ(scanner.IsEnabled(0), 0);
    EXPECT_EQ(scanner.IsEnabled(6), 1);
    scanner.SetEnabled(0, 1);
    // SetEnabled adds entry 0 to the set that held only entry 6, so the count is 2.
    EXPECT_EQ(scanner.table().enabledSet().count(), 2u);
    scanner.BuildSignatureTable();
    // After BuildSignatureTable the set holds 200 enabled entries again.
    EXPECT_EQ(scanner.table().enabledSet().count(), 200u);
    char name[15];
    scanner.GetName(192, name);
    EXPECT_STREQ(name, "xls");
}

TEST(MatchHeader, FirstEnabledEntryWinsInTableOrder)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t at;
        std::vector<uint32_t> disabled;
        int64_t expected;
    };
    // Pairs of entries share a header. The lower index wins until it is disabled, and then the
    // later entry matches.
    const Case cases[] = {
        {"doc before xls", {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}, 0, {}, 10},
        {"xls while doc is off", {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}, 0, {10}, 192},
        {"tiff before nef", {0x4D, 0x4D, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08}, 0, {}, 20},
        {"nef while tiff is off", {0x4D, 0x4D, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08}, 0, {20}, 116},
        {"tar compares from byte 257", {0x75, 0x73, 0x74, 0x61, 0x72, 0x00}, 257, {}, 34},
        {"a disabled entry never matches", {0x25, 0x50, 0x44, 0x46}, 0, {1}, -1},
        {"zeros match nothing", {0, 0, 0, 0}, 0, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // Two units: the pattern goes into unit 1 at offset `at`, and unit 0 stays all zeros.
        Image image(1024);
        image.put(512 + c.at, c.bytes);
        f.load(image);
        for (uint32_t i : c.disabled)
            f.scanner.SetEnabled(i, 0);
        EXPECT_EQ(f.scanner.MatchHeader(1), c.expected);
        // An all-zero unit matches no entry.
        EXPECT_EQ(f.scanner.MatchHeader(0), -1);
    }
}

TEST(MatchHeader, JpegBeatsRw2AtItsOwnOffsetAndUnreadUnitsMatchNothing)
{
    Fixture f;
    Image image(512);
    // Both entries' data are written at unit 0, and jpeg at index 0 is still expected to win.
    image.put(0, f.scanner.table().entry(0));
    image.put(0, f.scanner.table().entry(120));
    f.load(image);
    EXPECT_EQ(f.scanner.MatchHeader(0), 0);
    EXPECT_EQ(f.scanner.MatchHeader(1), -1); // past the end of the image
}
