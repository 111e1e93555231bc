// Pictures of 16 bits a channel, read row by row straight to 8 bits: every PNG and TIFF layout
// comes out as its samples say (grey, alpha, a transparent colour, planes, tiles, samples that
// hold alpha premultiplied), the shrinking averages the area of each handed pixel, damaged files
// are refused without reading past their bytes, and other pictures are left to Qt's readers.
#include "app/picturedecoder/ImageDecoders.h"
#include "app/picturedecoder/RowShrinker.h"
#include "app/picturedecoder/SixteenBitPng.h"
#include "app/picturedecoder/SixteenBitTiff.h"
#include "app/preview/PreviewFileTypes.h"
#include "tests/app/picturedecoder/RandomDamage.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <png.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// 37 columns of 16-pixel tiles make three tile columns, the last holding 5 pixels, and 23 rows
// make two tile rows, the last holding 7; 23 rows in strips of 5 leave a last strip of 3 rows.
constexpr int kWidth = 37, kHeight = 23; // not a whole number of the tiles below

// Sample s (red, green, blue, alpha; grey is red) of pixel (x, y), full 16 bits; alpha in
// steps from transparent to opaque.
uint16_t sample(int x, int y, int s)
{
    // Alpha has five steps across the picture: ((x + 2y) % 5) times 65535 / 4 gives 0, 16383,
    // 32767, 49151 or 65535, which are 0, 64, 127, 191 and 255 at 8 bits.
    if (s == 3)
        return static_cast<uint16_t>(((x + 2 * y) % 5) * 0xFFFF / 4);
    // The s * 21001 term gives each channel of the same pixel a different value, so swapped
    // channels show; for example x = 1, y = 1, s = 2 gives 1777 + 2711 + 42002 = 46490.
    return static_cast<uint16_t>((x * 1777 + y * 2711 + s * 21001) % 65536);
}

// 255 * 257 = 65535, so dividing by 257 maps the 16-bit range onto 0..255 with rounding; 65535
// gives 255 and 32767 gives 127.
int eightBits(uint32_t value) { return static_cast<int>(std::lround(value / 257.0)); }

enum Kind { Grey, GreyAlpha, Rgb, Rgba };

// What the decoded picture must be for a picture of that kind, at 8 bits. `transparentRed` marks a
// colour (its grey or red sample, the others 0 in the file) that stands for transparency.
QRgb expected(Kind kind, int x, int y, bool whiteIsZero = false)
{
    // Grey kinds read sample 0 for all three channels, so red, green and blue come out equal.
    const bool grey = kind == Grey || kind == GreyAlpha;
    const auto colour = [&](int s) {
        const uint32_t value = sample(x, y, grey ? 0 : s);
        // White-is-zero inverts the 16-bit value before reducing it, so a stored 0 becomes 65535
        // and then 255.
        return eightBits(whiteIsZero ? 0xFFFF - value : value);
    };
    // Kinds without alpha are expected fully opaque.
    const int alpha = kind == GreyAlpha || kind == Rgba ? eightBits(sample(x, y, 3)) : 255;
    return qRgba(colour(0), colour(1), colour(2), alpha);
}

// Where `image` is more than one step off the expected colours, skipping the colour of pixels
// too transparent to carry one; empty when nowhere.
template <class Expected>
std::string mismatch(const QImage& image, Expected expectedAt)
{
    // The size is checked first so that every pixel() call below stays inside the image.
    if (image.size() != QSize(kWidth, kHeight))
        return "size " + std::to_string(image.width()) + " x " + std::to_string(image.height());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QRgb got = image.pixel(x, y), want = expectedAt(x, y);
            // Among the five alpha steps only 0 falls under 64, so only fully transparent pixels
            // (and the tRNS pixels, expected at alpha 0) get a colour tolerance of 255; their
            // alpha is still held to within 1.
            const int tolerance = qAlpha(want) < 64 ? 255 : 1;
            if (qAbs(qAlpha(got) - qAlpha(want)) > 1 || qAbs(qRed(got) - qRed(want)) > tolerance ||
                qAbs(qGreen(got) - qGreen(want)) > tolerance || qAbs(qBlue(got) - qBlue(want)) > tolerance)
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + QString::number(got, 16).toStdString() +
                       " for " + QString::number(want, 16).toStdString();
        }
    // The tests compare the result against "", so an empty string means every pixel matched.
    return {};
}

// --- PNG, written by libpng ---

struct PngLayout {
    const char* name;
    int colourType;
    bool interlaced;
    bool transparentBlack; // a tRNS chunk naming colour 0
};

// libpng's write callback: the io pointer is the QByteArray handed to png_set_write_fn, and each
// block of output is appended to it.
void appendBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

QByteArray writePng(const PngLayout& layout)
{
    QByteArray out;
    // With no error callbacks given, libpng reports errors by jumping to png_jmpbuf.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns nonzero when libpng jumps back after an error; the structs are freed and an
    // empty array is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, 16, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Zero-initialised, so every sample of the transparent colour is 0: black, or grey 0.
    png_color_16 black{};
    if (layout.transparentBlack)
        png_set_tRNS(png, info, nullptr, 0, &black);
    png_write_info(png, info);
    // The channel count follows the colour type: 1 for grey, 2 for grey and alpha, 3 for RGB, 4
    // for RGBA.
    const int channels = png_get_channels(png, info);
    // Each 16-bit sample takes two bytes.
    std::vector<std::vector<uint8_t>> rows(kHeight, std::vector<uint8_t>(static_cast<size_t>(kWidth * channels * 2)));
    std::vector<png_bytep> pointers;
    const bool grey = (layout.colourType & PNG_COLOR_MASK_COLOR) == 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                // When the colour type has alpha, it is the last channel.
                const bool alpha = c == channels - 1 && (layout.colourType & PNG_COLOR_MASK_ALPHA);
                uint16_t value = sample(x, y, alpha ? 3 : grey ? 0 : c);
                // Pixels whose x + y is a multiple of 4, such as (0,0), (2,2) and (1,3), get 0 in
                // every channel, which matches the tRNS colour and so reads as transparent.
                if (layout.transparentBlack && (x + y) % 4 == 0)
                    value = 0;
                rows[y][(x * channels + c) * 2] = static_cast<uint8_t>(value >> 8); // big-endian
                rows[y][(x * channels + c) * 2 + 1] = static_cast<uint8_t>(value);
            }
        // The row vectors are not resized after this, so the stored pointers stay valid for
        // png_write_image.
        pointers.push_back(rows[y].data());
    }
    // png_write_image writes every row and, for the interlaced layout, makes the Adam7 passes
    // itself.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(SixteenBitPictures, ReadsEveryPngLayout)
{
    // The layouts cover all four 16-bit colour types, one interlaced file and tRNS on both grey
    // and RGB.
    const PngLayout layouts[] = {
        {"grey", PNG_COLOR_TYPE_GRAY, false, false},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, false, false},
        {"rgb", PNG_COLOR_TYPE_RGB, false, false},
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, false, false},
        {"rgba, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, true, false},
        {"rgb with black transparent", PNG_COLOR_TYPE_RGB, false, true},
        {"grey with black transparent", PNG_COLOR_TYPE_GRAY, false, true},
    };
    for (const PngLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const QByteArray bytes = writePng(layout);
        // ASSERT rather than EXPECT, because decoded is dereferenced below.
        const std::optional<preview::DecodedPicture> decoded = preview::DecodeSixteenBitPng(bytes);
        ASSERT_TRUE(decoded.has_value());
        const bool grey = (layout.colourType & PNG_COLOR_MASK_COLOR) == 0;
        // The colour and alpha mask bits of the colour type choose one of the four kinds.
        const Kind kind = layout.colourType & PNG_COLOR_MASK_ALPHA ? (grey ? GreyAlpha : Rgba) : (grey ? Grey : Rgb);
        EXPECT_EQ(mismatch(decoded->image, [&](int x, int y) {
                      // The tRNS pixels are expected fully transparent with zero colour; every
                      // other pixel is expected opaque with its own colour.
                      if (layout.transparentBlack && (x + y) % 4 == 0)
                          return qRgba(0, 0, 0, 0);
                      return expected(kind, x, y);
                  }),
                  "");
        // The program's way in: the same picture.
        EXPECT_EQ(preview::DecodePicture(bytes, preview::FormatPng).image, decoded->image);
    }
}

// --- TIFF, written by libtiff ---

struct TiffLayout {
    const char* name;
    uint16_t photometric;
    int samples;
    int extra; // the first extra sample's meaning, -1 for no ExtraSamples field
    bool planes;
    bool tiles;
    // Defaults to unsigned samples, so only the cases that test the sample format set it.
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
};

QByteArray writeTiff(const TiffLayout& layout)
{
    // The directory and the file in it are removed when folder goes out of scope, after the bytes
    // have been read back.
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("picture.tif")));
    // TIFFOpen writes to a path, so the picture goes through a temporary file.
    TIFF* tiff = TIFFOpen(path.constData(), "w");
    if (tiff == nullptr)
        return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, layout.sampleFormat);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, layout.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // Any photometric other than RGB is written with one colour sample; for the CMYK file the
    // samples after the first two hold the 0x1234 filler.
    const bool grey = layout.photometric != PHOTOMETRIC_RGB;
    const int colours = grey ? 1 : 3;
    if (layout.extra >= 0) {
        // One ExtraSamples entry per sample after the colours, all unspecified except the first;
        // for example "rgba and one more sample" has 5 - 3 = 2 entries.
        std::vector<uint16_t> extra(static_cast<size_t>(layout.samples - colours), EXTRASAMPLE_UNSPECIFIED);
        extra[0] = static_cast<uint16_t>(layout.extra);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(extra.size()), extra.data());
    }
    // Associated alpha means the colour samples are stored premultiplied.
    const bool associated = layout.extra == EXTRASAMPLE_ASSOCALPHA;
    // The file's sample s of pixel (x, y): the colour samples, then alpha, then anything.
    const auto stored = [&](int x, int y, int s) -> uint16_t {
        // Samples after alpha hold a fixed filler value that the decoder must skip.
        if (s > colours)
            return 0x1234;
        if (s == colours)
            return sample(x, y, 3);
        const uint32_t value = sample(x, y, grey ? 0 : s);
        // The product fits in 32 bits, at most 65535 * 65535 = 4294836225; for example value 40000
        // with alpha 16383 stores 655320000 / 65535 = 9999.
        return associated ? static_cast<uint16_t>(value * sample(x, y, 3) / 0xFFFF) : static_cast<uint16_t>(value);
    };
    // Contiguous files write one pass with all samples of each pixel; separate planes write one
    // pass per sample holding one value per pixel, so p + s names the sample in both cases.
    const int perPixel = layout.planes ? 1 : layout.samples;
    const int planes = layout.planes ? layout.samples : 1;
    if (layout.tiles) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
        // One tile buffer of 16 x 16 pixels, reused for each tile.
        std::vector<uint16_t> tile(16 * 16 * static_cast<size_t>(perPixel));
        for (int p = 0; p < planes; ++p)
            for (int top = 0; top < kHeight; top += 16)
                for (int left = 0; left < kWidth; left += 16) {
                    // Edge tiles are filled whole, including positions past column 37 or row 23;
                    // those samples lie outside the picture.
                    for (int y = 0; y < 16; ++y)
                        for (int x = 0; x < 16; ++x)
                            for (int s = 0; s < perPixel; ++s)
                                tile[static_cast<size_t>((y * 16 + x) * perPixel + s)] = stored(left + x, top + y, p + s);
                    // Tiles are addressed by their top-left pixel, and p selects the plane when
                    // samples are separate.
                    TIFFWriteTile(tiff, tile.data(), left, top, 0, static_cast<uint16_t>(p));
                }
    } else {
        // Five rows a strip, so the 23 rows make five strips, the last of 3 rows.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
        std::vector<uint16_t> row(static_cast<size_t>(kWidth * perPixel));
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x)
                    for (int s = 0; s < perPixel; ++s)
                        row[static_cast<size_t>(x * perPixel + s)] = stored(x, y, p + s);
                // Rows go in order within each plane, plane after plane, as libtiff takes
                // scanlines.
                TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), static_cast<uint16_t>(p));
            }
    }
    // Closing writes the directory and flushes the file, which must happen before it is read back.
    TIFFClose(tiff);
    QFile file(QString::fromLocal8Bit(path));
    // An empty array if the file cannot be read back.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SixteenBitPictures, ReadsEveryTiffLayout)
{
    struct Case {
        TiffLayout layout;
        Kind kind;
    };
    // The unnamed extra sample is expected as alpha, and the signed-format case is expected as the
    // plain unsigned reading of the same bits.
    const Case cases[] = {
        {{"rgb", PHOTOMETRIC_RGB, 3, -1, false, false}, Rgb},
        {{"rgba", PHOTOMETRIC_RGB, 4, EXTRASAMPLE_UNASSALPHA, false, false}, Rgba},
        {{"rgba, premultiplied", PHOTOMETRIC_RGB, 4, EXTRASAMPLE_ASSOCALPHA, false, false}, Rgba},
        {{"rgb and an unnamed extra sample: alpha", PHOTOMETRIC_RGB, 4, EXTRASAMPLE_UNSPECIFIED, false, false}, Rgba},
        {{"rgba and one more sample", PHOTOMETRIC_RGB, 5, EXTRASAMPLE_UNASSALPHA, false, false}, Rgba},
        {{"grey", PHOTOMETRIC_MINISBLACK, 1, -1, false, false}, Grey},
        {{"grey and alpha", PHOTOMETRIC_MINISBLACK, 2, EXTRASAMPLE_UNASSALPHA, false, false}, GreyAlpha},
        {{"rgb in planes", PHOTOMETRIC_RGB, 3, -1, true, false}, Rgb},
        {{"rgba in planes", PHOTOMETRIC_RGB, 4, EXTRASAMPLE_UNASSALPHA, true, false}, Rgba},
        {{"rgba in tiles", PHOTOMETRIC_RGB, 4, EXTRASAMPLE_UNASSALPHA, false, true}, Rgba},
        {{"rgb in tiles and planes", PHOTOMETRIC_RGB, 3, -1, true, true}, Rgb},
        {{"grey of signed samples, read as Qt reads them", PHOTOMETRIC_MINISBLACK, 1, -1, false, false, SAMPLEFORMAT_INT},
         Grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.name);
        const QByteArray bytes = writeTiff(c.layout);
        const std::optional<preview::DecodedPicture> decoded = preview::DecodeSixteenBitTiff(bytes);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(mismatch(decoded->image, [&](int x, int y) { return expected(c.kind, x, y); }), "");
        // The program's way in must give the same image as the direct reader.
        EXPECT_EQ(preview::DecodePicture(bytes, preview::FormatTiff).image, decoded->image);
    }
    // White-is-zero is checked only through the direct reader, against inverted grey.
    const QByteArray whiteIsZero = writeTiff({"white is zero", PHOTOMETRIC_MINISWHITE, 1, -1, false, false});
    const std::optional<preview::DecodedPicture> decoded = preview::DecodeSixteenBitTiff(whiteIsZero);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(mismatch(decoded->image, [](int x, int y) { return expected(Grey, x, y, true); }), "");
}

// Qt's readers keep what is not 16-bit integer samples of grey or RGB.
TEST(SixteenBitPictures, LeavesOtherPicturesToQt)
{
    // An 8-bit picture, so Qt saves an 8-bit PNG that the 16-bit reader must decline.
    QImage eightBit(5, 5, QImage::Format_ARGB32);
    eightBit.fill(qRgba(1, 2, 3, 4));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(eightBit.save(&buffer, "PNG"));
    }
    EXPECT_FALSE(preview::DecodeSixteenBitPng(png).has_value());
    // Bytes that are not a PNG at all give no answer rather than a damaged picture.
    EXPECT_FALSE(preview::DecodeSixteenBitPng(QByteArray(100, 'z')).has_value());
    EXPECT_FALSE(preview::DecodeSixteenBitTiff(writeTiff({"cmyk", PHOTOMETRIC_SEPARATED, 4, -1, false, false})).has_value());
    EXPECT_FALSE(
        preview::DecodeSixteenBitTiff(writeTiff({"floats", PHOTOMETRIC_RGB, 3, -1, false, false, SAMPLEFORMAT_IEEEFP})).has_value());
    EXPECT_FALSE(preview::DecodeSixteenBitTiff(QByteArray(100, 'z')).has_value());
}

// A file cut inside its pixels is refused, not shown in part; damaged anywhere, it is answered
// without reading outside its bytes (the sanitizers watch).
TEST(SixteenBitPictures, RefusesDamagedFiles)
{
    const QByteArray png = writePng({"rgba", PNG_COLOR_TYPE_RGB_ALPHA, false, false});
    const QByteArray tiles = writeTiff({"tiles", PHOTOMETRIC_RGB, 4, EXTRASAMPLE_UNASSALPHA, false, true});
    const QByteArray planes = writeTiff({"planes", PHOTOMETRIC_RGB, 3, -1, true, false});
    // A declined file maps to None, so only an actual refusal counts as Damaged.
    const auto failure = [](const std::optional<preview::DecodedPicture>& decoded) {
        return decoded ? decoded->failure : preview::PictureFailure::None;
    };
    // Half of the PNG is kept, so it ends partway through its pixel data.
    EXPECT_EQ(failure(preview::DecodeSixteenBitPng(png.left(png.size() / 2))), preview::PictureFailure::Damaged);
    // libtiff writes the pixels before the directory: cut out of the middle of the strips.
    EXPECT_EQ(failure(preview::DecodeSixteenBitTiff(planes.left(16) + QByteArray(planes.size() / 2, '\0') +
                                                    planes.mid(16 + planes.size() / 2))),
              preview::PictureFailure::Damaged);
    // Adapts each reader to a function from bytes to an image, with a null image when the reader
    // declines.
    const auto decode = [](auto reader) {
        return [reader](const QByteArray& bytes) {
            const std::optional<preview::DecodedPicture> decoded = reader(bytes);
            return decoded ? decoded->image : QImage();
        };
    };
    // All three files go through the same helper with the same arguments, the PNG through the PNG
    // reader and both TIFF layouts through the TIFF reader.
    ExpectSurvivesRandomDamage(png, decode(preview::DecodeSixteenBitPng), 20261213, 1000, 8);
    ExpectSurvivesRandomDamage(tiles, decode(preview::DecodeSixteenBitTiff), 20261213, 1000, 8);
    ExpectSurvivesRandomDamage(planes, decode(preview::DecodeSixteenBitTiff), 20261213, 1000, 8);
}

// Each handed pixel is the average of the source pixels that fall into it, colours weighted by
// their alpha; a picture kept at its size comes out as it went in.
TEST(RowShrinker, AveragesTheAreaOfEachHandedPixel)
{
    struct Case {
        const char* name;
        QSize source;
        QSize handed;
        // Source pixels in row order; expected holds the handed pixels in the same order.
        std::vector<QRgb> pixels; // row by row
        std::vector<QRgb> expected;
    };
    // The transparent pixel is green, so any colour leaking from it would show.
    const QRgb red = qRgba(255, 0, 0, 255), blue = qRgba(0, 0, 255, 255), clear = qRgba(0, 255, 0, 0);
    // Worked numbers: two red and two blue pixels average to (255 + 255 + 0 + 0) / 4 = 127.5,
    // which rounds to 128; red beside clear gives alpha 127.5, which rounds to 128, while red
    // stays 255 because clear carries zero weight. In the kept case, the transparent pixel's
    // colour comes out zeroed.
    const Case cases[] = {
        {"kept", {3, 1}, {3, 1}, {red, qRgba(10, 20, 30, 40), clear}, {red, qRgba(10, 20, 30, 40), qRgba(0, 0, 0, 0)}},
        {"halved both ways", {2, 2}, {1, 1}, {red, red, blue, blue}, {qRgba(128, 0, 128, 255)}},
        {"a transparent pixel gives no colour", {2, 1}, {1, 1}, {red, clear}, {qRgba(255, 0, 0, 128)}},
        {"uneven areas: 3 and 2 columns", {5, 1}, {2, 1}, {red, red, red, blue, blue}, {red, blue}},
        {"uneven areas: 2 and 1 rows", {1, 3}, {1, 2}, {red, blue, blue}, {qRgba(128, 0, 128, 255), blue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shrinker is built with both sizes, before any row is added.
        preview::RowShrinker shrinker(c.source, c.handed);
        ASSERT_FALSE(shrinker.isNull());
        for (int y = 0; y < c.source.height(); ++y) {
            std::vector<uint8_t> row;
            for (int x = 0; x < c.source.width(); ++x) {
                const QRgb p = c.pixels[static_cast<size_t>(y * c.source.width() + x)];
                // Four bytes a pixel, in red, green, blue, alpha order.
                row.insert(row.end(), {static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                                       static_cast<uint8_t>(qBlue(p)), static_cast<uint8_t>(qAlpha(p))});
            }
            // Only a pointer is passed; the row's length follows from the source width given at
            // construction.
            shrinker.addRow(row.data());
        }
        const QImage handed = shrinker.take();
        ASSERT_EQ(handed.size(), c.handed);
        for (int i = 0; i < static_cast<int>(c.expected.size()); ++i)
            EXPECT_EQ(handed.pixel(i % c.handed.width(), i / c.handed.width()), c.expected[static_cast<size_t>(i)]) << i;
    }
    // Two source rows are expected but only one is added, so take gives a null image rather than a
    // part.
    preview::RowShrinker unfinished({2, 2}, {1, 1});
    // Two pixels of four bytes each.
    const uint8_t row[8] = {};
    unfinished.addRow(row);
    EXPECT_TRUE(unfinished.take().isNull());
}

} // namespace
