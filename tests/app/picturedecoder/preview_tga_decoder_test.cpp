// Our TGA decoder: the layouts Qt refuses (run-length coded, colour-mapped, grey, 16-bit, no
// footer) read pixel by pixel, and damaged files refused without reading past the bytes.
#include "app/picturedecoder/TgaDecoder.h"

#include "tests/app/picturedecoder/RandomDamage.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// 18-byte header: type, pixel bits, descriptor, and a colour map when `mapLength` > 0.
QByteArray header(int type, int pixelBits, int descriptor, int width = 3, int height = 2, int mapFirst = 0,
                  int mapLength = 0, int mapBits = 0, int idLength = 0)
{
    QByteArray h(18, '\0');
    h[0] = static_cast<char>(idLength);
    h[1] = mapLength > 0 ? 1 : 0;
    h[2] = static_cast<char>(type);
    h[3] = static_cast<char>(mapFirst);
    h[5] = static_cast<char>(mapLength);
    h[7] = static_cast<char>(mapBits);
    h[12] = static_cast<char>(width);
    h[14] = static_cast<char>(height);
    h[16] = static_cast<char>(pixelBits);
    h[17] = static_cast<char>(descriptor);
    return h + QByteArray(idLength, 'i');
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// The picture every case codes: row 0 red, green, blue; row 1 white, black, grey 0x80.
const QRgb kTop[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
const QRgb kBottom[3] = {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0x80, 0x80, 0x80)};

TEST(TgaDecoder, ReadsEveryLayout)
{
    const QByteArray bgrTop = bytes({0, 0, 255, 0, 255, 0, 255, 0, 0});
    const QByteArray bgrBottom = bytes({255, 255, 255, 0, 0, 0, 0x80, 0x80, 0x80});
    const QByteArray map = bytes({0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 0x80, 0x80, 0x80});
    struct Case {
        const char* name;
        QByteArray file;
    };
    const Case cases[] = {
        {"true colour, rows from the bottom", header(2, 24, 0) + bgrBottom + bgrTop},
        {"true colour, rows from the top, with an id field", header(2, 24, 0x20, 3, 2, 0, 0, 0, 5) + bgrTop + bgrBottom},
        {"32-bit with alpha",
         header(2, 32, 0x28) + bytes({0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0,
                                      255, 0x80, 0x80, 0x80, 255})},
        {"right to left", header(2, 24, 0x30) + bytes({255, 0, 0, 0, 255, 0, 0, 0, 255}) +
                              bytes({0x80, 0x80, 0x80, 0, 0, 0, 255, 255, 255})},
        // A run of two white pixels, then one raw packet of the last pixel and the whole top row.
        {"run-length coded, packets across rows",
         header(10, 24, 0) + bytes({0x80, 255, 255, 255}) + bytes({0x80, 0, 0, 0}) +
             bytes({0x03, 0x80, 0x80, 0x80}) + bgrTop},
        {"colour-mapped, map starting at 4",
         header(1, 8, 0x20, 3, 2, 4, 6, 24) + map + bytes({4, 5, 6, 7, 8, 9})},
        {"colour-mapped, run-length coded", header(9, 8, 0x20, 3, 2, 0, 6, 24) + map + bytes({0x05, 0, 1, 2, 3, 4, 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = preview::DecodeTga(c.file);
        ASSERT_EQ(image.size(), QSize(3, 2));
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(image.pixel(x, 0), kTop[x]) << x;
            EXPECT_EQ(image.pixel(x, 1), kBottom[x]) << x;
        }
    }
}

TEST(TgaDecoder, ReadsGreyAnd16Bit)
{
    const QImage grey = preview::DecodeTga(header(3, 8, 0x20, 2, 1) + bytes({0x10, 0xF0}));
    ASSERT_EQ(grey.size(), QSize(2, 1));
    EXPECT_EQ(grey.pixel(1, 0), qRgb(0xF0, 0xF0, 0xF0));
    // 5-5-5: pure red is 0x7C00, pure blue 0x001F.
    const QImage five = preview::DecodeTga(header(2, 16, 0x20, 2, 1) + bytes({0x00, 0x7C, 0x1F, 0x00}));
    ASSERT_EQ(five.size(), QSize(2, 1));
    EXPECT_EQ(five.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(five.pixel(1, 0), qRgb(0, 0, 255));
}

TEST(TgaDecoder, RefusesDamagedFiles)
{
    const QByteArray map = QByteArray(6, '\x40');
    struct Case {
        const char* name;
        QByteArray file;
    };
    const Case cases[] = {
        {"pixels cut short", header(2, 24, 0) + QByteArray(17, 'p')},
        {"header cut short", header(2, 24, 0).left(17)},
        {"unknown type", header(4, 24, 0) + QByteArray(18, 'p')},
        {"no width", header(2, 24, 0, 0, 2) + QByteArray(18, 'p')},
        {"12 bits per pixel", header(2, 12, 0) + QByteArray(18, 'p')},
        {"index past the map", header(1, 8, 0, 3, 2, 0, 2, 24) + map + bytes({0, 1, 2, 0, 0, 0})},
        {"index below the map's first", header(1, 8, 0, 3, 2, 5, 2, 24) + map + bytes({5, 6, 4, 5, 5, 5})},
        {"map cut short", header(1, 8, 0, 3, 2, 0, 200, 24) + map},
        {"mapped without a map", header(1, 8, 0) + QByteArray(6, '\0')},
        {"run packet without its pixel", header(10, 24, 0) + bytes({0x85})},
        {"raw packet cut short", header(10, 24, 0) + bytes({0x05, 1, 2, 3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(preview::DecodeTga(c.file).isNull());
    }
}

// Damaged files from a disk: random bytes overwritten, the file cut anywhere. The decoder must
// answer (a picture or none) without reading outside the bytes; the sanitizers watch.
TEST(TgaDecoder, SurvivesRandomDamage)
{
    const QByteArray good = header(9, 8, 0x20, 3, 2, 0, 6, 24) + QByteArray(18, '\x40') + bytes({0x05, 0, 1, 2, 3, 4, 5});
    ExpectSurvivesRandomDamage(good, preview::DecodeTga, 20261212, 3000, 8);
}

} // namespace
