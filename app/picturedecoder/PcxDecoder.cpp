// PCX: a 128-byte header, then run-length coded scan lines, each holding its planes one after
// the other; 256-colour pictures end with 0x0C and a 768-byte palette.
#include "app/picturedecoder/PcxDecoder.h"

#include "app/picturedecoder/PictureLimits.h"
#include "platform/ByteReader.h"

#include <optional>
#include <vector>

namespace preview {
namespace {

// Header fields (offset: size).
constexpr size_t kManufacturer = 0;    // 1: always 0x0A
constexpr size_t kEncoding = 2;        // 1: 0 stored, 1 run-length coded
constexpr size_t kBitsPerPixel = 3;    // 1: bits of one pixel in one plane
constexpr size_t kXMin = 4;            // 2 each: the picture's window, inclusive
constexpr size_t kYMin = 6;
constexpr size_t kXMax = 8;
constexpr size_t kYMax = 10;
constexpr size_t kHeaderPalette = 16;  // 48: 16 RGB entries
constexpr size_t kPlanes = 65;         // 1
constexpr size_t kBytesPerLine = 66;   // 2: per plane
constexpr size_t kHeaderSize = 128;
constexpr size_t kTailPaletteSize = 769; // 0x0C and 256 RGB entries
constexpr qint64 kMaxRun = 0x3F;         // the low six bits of a run byte

struct Header {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int planes = 0;
    int bytesPerLine = 0;
    bool runLength = true;
};

// The size of the picture's window, from a PCX header of whatever layout.
std::optional<QSize> readWindow(const platform::ByteReader& in)
{
    if (!in.has(0, kHeaderSize) || *in.u8(kManufacturer) != 0x0A)
        return std::nullopt;
    const int xMin = *in.u16le(kXMin), yMin = *in.u16le(kYMin);
    const int xMax = *in.u16le(kXMax), yMax = *in.u16le(kYMax);
    if (xMax < xMin || yMax < yMin)
        return std::nullopt;
    return QSize(xMax - xMin + 1, yMax - yMin + 1);
}

// The header's fields, when they describe a picture this decoder reads, whatever its size.
std::optional<Header> readLayout(const platform::ByteReader& in)
{
    const std::optional<QSize> window = readWindow(in);
    if (!window)
        return std::nullopt;
    Header h{window->width(), window->height(), *in.u8(kBitsPerPixel), *in.u8(kPlanes),
             *in.u16le(kBytesPerLine), *in.u8(kEncoding) == 1};
    const bool indexed = h.planes == 1 && (h.bitsPerPixel == 1 || h.bitsPerPixel == 2 ||
                                           h.bitsPerPixel == 4 || h.bitsPerPixel == 8);
    const bool planar = h.bitsPerPixel == 1 && h.planes >= 2 && h.planes <= 4;
    const bool colour = h.bitsPerPixel == 8 && (h.planes == 3 || h.planes == 4);
    if (!indexed && !planar && !colour)
        return std::nullopt;
    // Writers pad a plane's line to an even length, some to a multiple of four; more than that
    // is a damaged header asking for work and memory that no picture of this width needs.
    const qint64 neededBytes = (static_cast<qint64>(h.width) * h.bitsPerPixel + 7) / 8;
    if (h.bytesPerLine < neededBytes || h.bytesPerLine > neededBytes + 3)
        return std::nullopt;
    return h;
}

// The layout, for a picture that may be decoded and whose data can hold its lines.
std::optional<Header> readHeader(const platform::ByteReader& in)
{
    const std::optional<Header> layout = readLayout(in);
    if (!layout || IsTooLargeToDecode(QSize(layout->width, layout->height)))
        return std::nullopt;
    const Header& h = *layout;
    // One coded byte pair gives at most 63 bytes: data too short for the picture's lines is
    // refused before a picture is made for it.
    const qint64 lineBytes = static_cast<qint64>(h.planes) * h.bytesPerLine;
    const qint64 dataBytes = static_cast<qint64>(in.size() - kHeaderSize);
    if (lineBytes * h.height > dataBytes * (h.runLength ? kMaxRun : 1))
        return std::nullopt;
    return h;
}

// Decodes the run-length stream one scan line at a time; runs may cross line ends.
class LineDecoder {
public:
    LineDecoder(platform::ByteReader data, bool runLength) : data_(data), runLength_(runLength) {}

    bool next(std::vector<uint8_t>& line)
    {
        for (uint8_t& out : line) {
            if (runLeft_ == 0 && !startRun())
                return false;
            out = runValue_;
            --runLeft_;
        }
        return true;
    }

private:
    bool startRun()
    {
        const auto byte = data_.u8(pos_++);
        if (!byte)
            return false;
        runLeft_ = 1;
        runValue_ = *byte;
        if (runLength_ && (*byte & 0xC0) == 0xC0) {
            const auto value = data_.u8(pos_++);
            if (!value)
                return false;
            runLeft_ = *byte & 0x3F;
            runValue_ = *value;
            // A run of nothing is damage, not a byte: counting it down would wrap around.
            if (runLeft_ == 0)
                return false;
        }
        return true;
    }

    platform::ByteReader data_;
    bool runLength_;
    size_t pos_ = 0;
    size_t runLeft_ = 0;
    uint8_t runValue_ = 0;
};

QList<QRgb> paletteOf(const platform::ByteReader& in, const Header& h)
{
    QList<QRgb> palette;
    if (h.bitsPerPixel == 1 && h.planes == 1)
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    if (h.bitsPerPixel == 8) {
        const size_t tail = in.size() - kTailPaletteSize;
        if (in.size() >= kHeaderSize + kTailPaletteSize && *in.u8(tail) == 0x0C) {
            for (size_t i = 0; i < 256; ++i)
                palette.append(qRgb(*in.u8(tail + 1 + 3 * i), *in.u8(tail + 2 + 3 * i), *in.u8(tail + 3 + 3 * i)));
        } else {
            for (int i = 0; i < 256; ++i)
                palette.append(qRgb(i, i, i)); // no palette stored: grey levels
        }
        return palette;
    }
    for (size_t i = 0; i < 16; ++i) {
        const size_t at = kHeaderPalette + 3 * i;
        palette.append(qRgb(*in.u8(at), *in.u8(at + 1), *in.u8(at + 2)));
    }
    return palette;
}

int bitsAt(const uint8_t* plane, int x, int bits)
{
    const int bit = x * bits;
    return (plane[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
}

void convertLine(const std::vector<uint8_t>& line, const Header& h, const QList<QRgb>& palette, QRgb* out)
{
    const uint8_t* planes = line.data();
    const int stride = h.bytesPerLine;
    for (int x = 0; x < h.width; ++x) {
        if (h.bitsPerPixel == 8 && h.planes >= 3) {
            const int alpha = h.planes == 4 ? planes[3 * stride + x] : 255;
            out[x] = qRgba(planes[x], planes[stride + x], planes[2 * stride + x], alpha);
            continue;
        }
        int index = 0;
        for (int p = 0; p < h.planes; ++p)
            index |= bitsAt(planes + p * stride, x, h.bitsPerPixel) << p;
        out[x] = palette.value(index, qRgb(0, 0, 0));
    }
}

} // namespace

QSize PcxPictureSize(QByteArrayView bytes)
{
    return readWindow(platform::ByteReader(bytes.data(), static_cast<size_t>(bytes.size()))).value_or(QSize());
}

QImage DecodePcx(QByteArrayView bytes)
{
    const platform::ByteReader in(bytes.data(), static_cast<size_t>(bytes.size()));
    const auto header = readHeader(in);
    if (!header)
        return {};
    const Header& h = *header;
    QImage image(h.width, h.height, h.planes == 4 && h.bitsPerPixel == 8 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const QList<QRgb> palette = paletteOf(in, h);
    LineDecoder decoder(*in.sub(kHeaderSize, in.size() - kHeaderSize), h.runLength);
    std::vector<uint8_t> line(static_cast<size_t>(h.planes) * h.bytesPerLine);
    for (int y = 0; y < h.height; ++y) {
        if (!decoder.next(line))
            return {};
        convertLine(line, h, palette, reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    return image;
}

} // namespace preview
