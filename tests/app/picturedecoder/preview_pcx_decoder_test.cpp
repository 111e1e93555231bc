// Our PCX decoder: every layout it reads, a hand-made file checked pixel by pixel, and damaged
// headers and data refused without reading past the bytes.
#include "app/picturedecoder/PcxDecoder.h"

#include "tests/app/picturedecoder/RandomDamage.h"
#include "tests/support/PictureTestBytes.h"

#include "tests/support/SourceFixtures.h"

#include <gtest/gtest.h>

namespace {

using picture_bytes::PcxLayout;

const QList<QRgb> kEga = {qRgb(0, 0, 0),       qRgb(0, 0, 170),     qRgb(0, 170, 0),    qRgb(0, 170, 170),
                          qRgb(170, 0, 0),     qRgb(170, 0, 170),   qRgb(170, 85, 0),   qRgb(170, 170, 170),
                          qRgb(85, 85, 85),    qRgb(85, 85, 255),   qRgb(85, 255, 85),  qRgb(85, 255, 255),
                          qRgb(255, 85, 85),   qRgb(255, 85, 255),  qRgb(255, 255, 85), qRgb(255, 255, 255)};

// A picture of `width` x `height` coloured from `palette`, with runs and single pixels mixed,
// including colour bytes of 0xC0 and more that must be escaped.
QImage patterned(int width, int height, const QList<QRgb>& palette)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, palette[(x / 3 + y * 5 + (x == y ? 7 : 0)) % palette.size()]);
    return image;
}

void expectSamePixels(const QImage& decoded, const QImage& expected)
{
    ASSERT_FALSE(decoded.isNull());
    ASSERT_EQ(decoded.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(decoded.pixel(x, y) | 0xFF000000, expected.pixel(x, y) | 0xFF000000) << x << "," << y;
}

TEST(PcxDecoder, ReadsEveryLayout)
{
    QList<QRgb> vga;
    for (int i = 0; i < 256; ++i)
        vga.append(qRgb(i, 255 - i, (i * 7) & 0xFF));
    const QList<QRgb> greys = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    QList<QRgb> trueColour;
    for (int i = 0; i < 40; ++i)
        trueColour.append(qRgb(200 + i, i * 6, 250 - i));
    struct Case {
        const char* name;
        PcxLayout layout;
        QList<QRgb> palette;
        QSize size;
    };
    const Case cases[] = {
        {"24-bit colour", PcxLayout::Rgb24, trueColour, {37, 11}},
        {"256 colours", PcxLayout::Indexed8, vga, {70, 9}},
        {"black and white", PcxLayout::Mono, greys, {21, 6}},  // 21 wide: padded lines
        {"16 colours in 4 planes", PcxLayout::Ega16, kEga, {19, 7}},
        {"one pixel", PcxLayout::Rgb24, trueColour, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = patterned(c.size.width(), c.size.height(), c.palette);
        expectSamePixels(preview::DecodePcx(picture_bytes::pcx(picture, c.layout, c.palette)), picture);
    }
}

// 3 x 2, 8 bits in 3 planes, bytes per line 4; the first run crosses from the red plane of row 0
// into its green plane, as some writers code it.
TEST(PcxDecoder, ReadsAHandMadeFile)
{
    QByteArray bytes(128, '\0');
    const unsigned char header[] = {0x0A, 5, 1, 8, 0, 0, 0, 0, 2, 0, 1, 0};
    std::copy(std::begin(header), std::end(header), bytes.begin());
    bytes[65] = 3;
    bytes[66] = 4;
    const unsigned char data[] = {
        0xC6, 0x10,             // red 10 10 10 pad 10, green 10 10
        0x20, 0x00,             // green 20, pad
        0xC1, 0xF0, 0x30, 0x40, 0x00, // blue F0 30 40, pad
        0xC4, 0xFF,             // row 1 red FF FF FF pad
        0xC4, 0x00,             // green 00
        0x01, 0x02, 0x03, 0x00, // blue 01 02 03 pad
    };
    bytes.append(reinterpret_cast<const char*>(data), sizeof data);
    const QImage image = preview::DecodePcx(bytes);
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0x10, 0x10, 0xF0));
    EXPECT_EQ(image.pixel(2, 0), qRgb(0x10, 0x20, 0x40));
    EXPECT_EQ(image.pixel(0, 1), qRgb(0xFF, 0x00, 0x01));
    EXPECT_EQ(image.pixel(2, 1), qRgb(0xFF, 0x00, 0x03));
}

TEST(PcxDecoder, RefusesDamagedFiles)
{
    const QImage picture = patterned(16, 8, kEga);
    const QByteArray good = picture_bytes::pcx(picture, PcxLayout::Ega16, kEga);
    ASSERT_FALSE(preview::DecodePcx(good).isNull());
    struct Case {
        const char* name;
        int offset;
        QByteArray patch;
        qsizetype keep; // bytes kept from the start; -1 keeps all
    };
    const Case cases[] = {
        {"not a PCX maker byte", 0, QByteArray("\x0B", 1), -1},
        {"left edge after right", 4, QByteArray("\x14\x00", 2), -1},
        {"top edge below bottom", 6, QByteArray("\x09\x00", 2), -1},
        {"lines narrower than the picture", 66, QByteArray("\x01\x00", 2), -1},
        {"3 bits per pixel", 3, QByteArray("\x03", 1), -1},
        {"5 planes", 65, QByteArray("\x05", 1), -1},
        {"65535 x 65535 pixels", 8, QByteArray("\xFF\xFF\xFF\xFF", 4), -1},
        {"header cut short", 0, {}, 100},
        {"data cut short", 0, {}, good.size() - 5},
        {"a run cut after its count", 0, {}, 129},
        {"a run of 0", 128, QByteArray("\xC0", 1), -1},
        {"lines of 65535 bytes", 66, QByteArray("\xFF\xFF", 2), -1},
        {"lines 4 bytes longer than the picture needs", 66, QByteArray("\x06\x00", 2), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        bytes.replace(c.offset, c.patch.size(), c.patch);
        if (c.keep >= 0)
            bytes.truncate(c.keep);
        EXPECT_TRUE(preview::DecodePcx(bytes).isNull());
    }
}

// The crafted 130-byte file that froze the preview for seconds and gave a 1 x 65535 picture: a run
// byte of 0xC0 (a count of 0) and 65535 bytes per line.
TEST(PcxDecoder, RefusesTheZeroRunFile)
{
    const QByteArray bytes = sourceFixture(QStringLiteral("pictures/zero-run-wide-lines.pcx"));
    ASSERT_EQ(bytes.size(), 130);
    EXPECT_TRUE(preview::DecodePcx(bytes).isNull());
}

// Damaged files from a disk: random bytes overwritten, the file cut anywhere. The decoder must
// answer (a picture or none) without reading outside the bytes; the sanitizers watch.
TEST(PcxDecoder, SurvivesRandomDamage)
{
    const QByteArray good = picture_bytes::pcx(patterned(23, 9, kEga), PcxLayout::Ega16, kEga);
    ExpectSurvivesRandomDamage(good, preview::DecodePcx, 20261212, 3000, 8);
}

} // namespace
