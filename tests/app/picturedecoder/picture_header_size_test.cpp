// The size each format's header declares, read in the format's byte order and layout variants,
// and no size from bytes that are not such a header or are cut short.
#include "app/picturedecoder/PictureHeaderSize.h"

#include "app/preview/PreviewFileTypes.h"
#include "tests/support/PictureHeaders.h"

#include <gtest/gtest.h>

namespace {

using namespace picture_headers;
using preview::HeaderSize;

// One row: the bytes, the format they are read as, and the size expected, or std::nullopt where
// PictureHeaderSize must give none.
struct Case {
    const char* name;
    QByteArray bytes;
    int format;
    std::optional<HeaderSize> size;
};

// Wraps both sides in an optional, so rows with a size and rows of std::nullopt share one field;
// 64-bit sides hold BigTIFF's LONG8 values.
std::optional<HeaderSize> sized(uint64_t width, uint64_t height) { return HeaderSize{width, height}; }

QByteArray bmpCore(quint16 width, quint16 height)
{
    // A 26-byte BMP: "BM", file size 26, reserved, pixel offset 26, then a header size of 12,
    // which marks the core layout with 16-bit width and height, then one plane and 24 bits per
    // pixel.
    return "BM" + little<quint32>(26) + little<quint32>(0) + little<quint32>(26) + little<quint32>(12) + little(width) +
           little(height) + little<quint16>(1) + little<quint16>(24);
}

QByteArray bigEndianTiff(quint16 width, quint32 height)
{
    // One directory of three entries: compression (259) first, width (256) as a SHORT padded to
    // four bytes, then height (257) as a LONG. Because width is not first and the two sides differ
    // in type, the entries must be walked and each entry's type followed.
    return "MM" + big<quint16>(42) + big<quint32>(8) + big<quint16>(3) + big<quint16>(259) + big<quint16>(3) +
           big<quint32>(1) + big<quint16>(1) + big<quint16>(0) + big<quint16>(256) + big<quint16>(3) + big<quint32>(1) +
           big(width) + big<quint16>(0) + big<quint16>(257) + big<quint16>(4) + big<quint32>(1) + big(height) +
           big<quint32>(0);
}

// An APP0 segment, fill bytes and Huffman tables (C4, not a frame) before a progressive frame.
QByteArray jpegWithSegmentsFirst()
{
    // SOI, then APP0 of length 6 (its two length bytes plus "JFIF"), two 0xFF fill bytes before a
    // DHT (C4) of length 3, then SOF2 (C2) of length 11: precision 8, height 4000, width 6000, one
    // component. The frame stores height before width, hence sized(6000, 4000).
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + big<quint16>(6) + "JFIF" + QByteArray("\xFF\xFF\xFF\xC4", 4) +
           big<quint16>(3) + QByteArray(1, '\0') + QByteArray("\xFF\xC2", 2) + big<quint16>(11) + QByteArray(1, 8) +
           big<quint16>(4000) + big<quint16>(6000) + QByteArray("\x01\x01\x11\x00", 4);
}

// Type byte and fixed-header byte of 0, then width and height as numbers of 7 bits per byte, a set
// top bit meaning more follow: "\x84\xA2\x70" is (4 * 128 + 0x22) * 128 + 0x70 = 70000, and 0x03
// is 3.
QByteArray wbmp(QByteArray widthAndHeight) { return QByteArray(2, '\0') + widthAndHeight + QByteArray(8, '\0'); }

QByteArray tga(quint16 width, quint16 height)
{
    // Only the 18-byte header, with no pixels, since the size is read from the header alone.
    QByteArray header(18, '\0');
    // Image type 2 (uncompressed true colour) and 24 bits per pixel.
    header[2] = 2, header[16] = 24;
    picture_bytes::putU16(header, 12, width), picture_bytes::putU16(header, 14, height);
    return header;
}

TEST(PictureHeaderSize, ReadsTheSizeEachFormatDeclares)
{
    using namespace preview;
    // Byte 0 of a PCX file is its maker byte 0x0A; setting it to 0x0B must give no size although
    // the window is unchanged.
    QByteArray pcxWrongMaker = pcxOfWidestWindow(2000);
    pcxWrongMaker[0] = 0x0B;
    // BMP heights are signed and a negative one means rows from the top, so -9000 gives 9000 and
    // INT32_MIN gives 2^31, too large for int32. An icon's bitmap counts its rows twice (colour
    // and mask), so 96 gives 48. BigTIFF sides of 2^33 and 2^31 multiply to 2^64, yet both must
    // come back as declared.
    const Case cases[] = {
        {"png 2^31 x 1", png(1u << 31, 1), FormatPng, sized(1u << 31, 1)},
        {"png, the largest sides", png(0xFFFFFFFF, 0xFFFFFFFF), FormatPng, sized(0xFFFFFFFF, 0xFFFFFFFF)},
        {"png cut inside the height", png(100, 100).left(22), FormatPng, std::nullopt},
        {"png whose first chunk is not IHDR", png(100, 100).replace(12, 4, "IDAT"), FormatPng, std::nullopt},
        {"bmp info header", bmp(65536, 3), FormatBmp, sized(65536, 3)},
        {"bmp rows from the top", bmp(9000, -9000), FormatBmp, sized(9000, 9000)},
        {"bmp of the most negative height", bmp(1, INT32_MIN), FormatBmp, sized(1, 1ULL << 31)},
        {"bmp core header", bmpCore(300, 200), FormatBmp, sized(300, 200)},
        {"bmp cut inside the height", bmp(10, 10).left(24), FormatBmp, std::nullopt},
        {"gif", gif(65535, 2), FormatGif, sized(65535, 2)},
        {"gif87a", "GIF87a" + little<quint16>(7) + little<quint16>(9), FormatGif, sized(7, 9)},
        {"gif of screen 0: the frames decide", gif(0, 65535), FormatGif, std::nullopt},
        {"not a gif", "GIF90a" + little<quint16>(7) + little<quint16>(9), FormatGif, std::nullopt},
        {"jpeg baseline", jpeg(65535, 3), FormatJpeg, sized(65535, 3)},
        {"jpeg progressive after other segments", jpegWithSegmentsFirst(), FormatJpeg, sized(6000, 4000)},
        {"jpeg scan before any frame", QByteArray("\xFF\xD8\xFF\xDA\x00\x02", 6) + jpeg(9, 9).mid(2), FormatJpeg,
         std::nullopt},
        {"jpeg cut inside its frame header", jpeg(100, 100).left(8), FormatJpeg, std::nullopt},
        {"tiff little-endian, LONG", tiff(4294967295u, 1), FormatTiff, sized(4294967295u, 1)},
        {"tiff big-endian, SHORT and LONG", bigEndianTiff(65535, 70000), FormatTiff, sized(65535, 70000)},
        {"bigtiff, LONG8", bigTiff(1ULL << 33, 5), FormatTiff, sized(1ULL << 33, 5)},
        {"bigtiff whose sides multiply past 64 bits", bigTiff(1ULL << 33, 1ULL << 31), FormatTiff,
         sized(1ULL << 33, 1ULL << 31)},
        {"tiff directory past the end", "II*" + QByteArray(1, '\0') + little<quint32>(4096), FormatTiff, std::nullopt},
        {"tiff directory count past its entries", tiff(10, 10).left(30), FormatTiff, std::nullopt},
        {"wbmp", wbmp(QByteArray("\x84\xA2\x70\x03", 4)), FormatWbmp, sized(70000, 3)},
        {"wbmp number of six bytes", wbmp(QByteArray("\x81\x80\x80\x80\x80\x00\x01", 7)), FormatWbmp, std::nullopt},
        {"pcx window, whatever the line length", pcxOfWidestWindow(2000), FormatPcx, sized(65536, 2000)},
        {"pcx of another maker byte", pcxWrongMaker, FormatPcx, std::nullopt},
        {"tga", tga(65535, 65535), FormatTga, sized(65535, 65535)},
        {"icon whose picture is a png", icon(png(20000, 20000)), FormatIcon, sized(20000, 20000)},
        {"cursor whose picture is a png", icon(png(300, 9), 2), FormatIcon, sized(300, 9)},
        {"icon bitmap: half the rows it counts", icon(iconBitmap(48, 96)), FormatIcon, sized(48, 48)},
        {"icon bitmap of 65536 x 65536", icon(iconBitmap(65536, 131072)), FormatIcon, sized(65536, 65536)},
        {"icon whose picture lies past the end", icon(png(20, 20)).left(22), FormatIcon, std::nullopt},
        {"icon of no pictures", icon(png(20, 20)).replace(4, 2, QByteArray(2, '\0')), FormatIcon, std::nullopt},
        {"not an icon", QByteArray(64, '\x01'), FormatIcon, std::nullopt},
        {"png bytes as bmp", png(100, 100), FormatBmp, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<HeaderSize> size = PictureHeaderSize(c.bytes, c.format);
        // Ends the whole test at the first row whose presence differs, before c.size could be
        // dereferenced while empty.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_EQ(size->width, c.size->width);
            EXPECT_EQ(size->height, c.size->height);
        }
    }
}

} // namespace
