// TGA: an 18-byte header, an identification field, an optional colour map, then the pixels,
// stored or in run-length packets, rows from the bottom unless the descriptor says otherwise.
#include "app/picturedecoder/TgaDecoder.h"

#include "app/picturedecoder/PictureLimits.h"
#include "platform/ByteReader.h"

#include <optional>

namespace preview {
namespace {

// Header fields (offset: size).
constexpr size_t kIdLength = 0;      // 1: bytes of the identification field after the header
constexpr size_t kColourMapType = 1; // 1: 1 when a colour map follows
constexpr size_t kImageType = 2;     // 1: 1 mapped, 2 true colour, 3 grey; +8 run-length coded
constexpr size_t kMapFirst = 3;      // 2: index of the first map entry
constexpr size_t kMapLength = 5;     // 2: entries in the map
constexpr size_t kMapEntryBits = 7;  // 1: 15, 16, 24 or 32
constexpr size_t kWidth = 12;        // 2
constexpr size_t kHeight = 14;       // 2
constexpr size_t kPixelBits = 16;    // 1
constexpr size_t kDescriptor = 17;   // 1: bit 4 right to left, bit 5 top to bottom, bits 0-3 alpha
constexpr size_t kHeaderSize = 18;

constexpr qint64 kMaxPacketPixels = 128; // the low seven bits of a packet byte, plus one

struct Header {
    int width = 0, height = 0, kind = 0, pixelBits = 0, descriptor = 0;
    bool runLength = false;
    int mapFirst = 0, mapLength = 0, mapEntryBits = 0;
    size_t mapOffset = 0, pixelOffset = 0;
};

// The header's fields, when they describe a picture this decoder reads, whatever its size.
std::optional<Header> readLayout(const platform::ByteReader& in)
{
    if (!in.has(0, kHeaderSize))
        return std::nullopt;
    Header h;
    const int type = *in.u8(kImageType);
    h.kind = type & 7;
    h.runLength = (type & 8) != 0;
    h.width = *in.u16le(kWidth);
    h.height = *in.u16le(kHeight);
    h.pixelBits = *in.u8(kPixelBits);
    h.descriptor = *in.u8(kDescriptor);
    const bool hasMap = *in.u8(kColourMapType) == 1;
    h.mapFirst = *in.u16le(kMapFirst);
    h.mapLength = hasMap ? *in.u16le(kMapLength) : 0;
    h.mapEntryBits = *in.u8(kMapEntryBits);
    h.mapOffset = kHeaderSize + *in.u8(kIdLength);
    h.pixelOffset = h.mapOffset + static_cast<size_t>(h.mapLength) * ((h.mapEntryBits + 7) / 8);
    if ((type & ~0x0B) != 0 || h.kind < 1 || h.kind > 3 || h.width == 0 || h.height == 0)
        return std::nullopt;
    const bool mapped = h.kind == 1 && hasMap && (h.pixelBits == 8 || h.pixelBits == 16) &&
                        (h.mapEntryBits == 15 || h.mapEntryBits == 16 || h.mapEntryBits == 24 || h.mapEntryBits == 32);
    const bool colour = h.kind == 2 && (h.pixelBits == 15 || h.pixelBits == 16 || h.pixelBits == 24 || h.pixelBits == 32);
    const bool grey = h.kind == 3 && h.pixelBits == 8;
    if (!mapped && !colour && !grey)
        return std::nullopt;
    return h;
}

// The layout, for a picture that may be decoded and whose data can hold its pixels.
std::optional<Header> readHeader(const platform::ByteReader& in)
{
    const std::optional<Header> layout = readLayout(in);
    if (!layout || IsTooLargeToDecode(QSize(layout->width, layout->height)) || !in.has(layout->pixelOffset, 0))
        return std::nullopt;
    const Header& h = *layout;
    // Stored pixels take their full size; a run-length packet gives at most 128 pixels. Data too
    // short for the picture is refused before a picture is made for it.
    const qint64 pixels = static_cast<qint64>(h.width) * h.height;
    const qint64 dataBytes = static_cast<qint64>(in.size() - h.pixelOffset);
    const qint64 pixelBytes = (h.pixelBits + 7) / 8;
    if (h.runLength ? pixels > dataBytes * kMaxPacketPixels : pixels * pixelBytes > dataBytes)
        return std::nullopt;
    return h;
}

// A colour value of `bits` bits stored little-endian at `p`: BGR(A), or 5-5-5 with an alpha bit.
QRgb colourOf(const uint8_t* p, int bits)
{
    if (bits == 15 || bits == 16) {
        const int v = platform::loadU16le(p);
        const auto five = [](int c) { return (c << 3) | (c >> 2); };
        return qRgb(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
    }
    if (bits == 32)
        return qRgba(p[2], p[1], p[0], p[3]);
    return qRgb(p[2], p[1], p[0]);
}

// Reads pixel values one at a time from stored data or run-length packets.
class PixelStream {
public:
    PixelStream(platform::ByteReader data, int bytesPerPixel, bool runLength)
        : data_(data), size_(static_cast<size_t>(bytesPerPixel)), runLength_(runLength) {}

    const uint8_t* next()
    {
        if (!runLength_)
            return take();
        if (left_ == 0) {
            const auto packet = data_.u8(pos_++);
            if (!packet)
                return nullptr;
            left_ = (*packet & 0x7F) + 1;
            repeat_ = (*packet & 0x80) != 0;
            current_ = repeat_ ? take() : nullptr;
            if (repeat_ && !current_)
                return nullptr;
        }
        --left_;
        return repeat_ ? current_ : take();
    }

private:
    const uint8_t* take()
    {
        if (!data_.has(pos_, size_))
            return nullptr;
        const uint8_t* p = data_.data() + pos_;
        pos_ += size_;
        return p;
    }

    platform::ByteReader data_;
    size_t size_;
    bool runLength_;
    size_t pos_ = 0;
    int left_ = 0;
    bool repeat_ = false;
    const uint8_t* current_ = nullptr;
};

std::optional<QRgb> pixelOf(const uint8_t* p, const Header& h, const platform::ByteReader& in)
{
    if (h.kind == 3)
        return qRgb(p[0], p[0], p[0]);
    if (h.kind == 2)
        return colourOf(p, h.pixelBits);
    const int index = (h.pixelBits == 16 ? platform::loadU16le(p) : p[0]) - h.mapFirst;
    const size_t entryBytes = static_cast<size_t>((h.mapEntryBits + 7) / 8);
    if (index < 0 || index >= h.mapLength)
        return std::nullopt;
    return colourOf(in.data() + h.mapOffset + static_cast<size_t>(index) * entryBytes, h.mapEntryBits);
}

} // namespace

QSize TgaPictureSize(QByteArrayView bytes)
{
    const std::optional<Header> layout = readLayout(platform::ByteReader(bytes.data(), static_cast<size_t>(bytes.size())));
    return layout ? QSize(layout->width, layout->height) : QSize();
}

QImage DecodeTga(QByteArrayView bytes)
{
    const platform::ByteReader in(bytes.data(), static_cast<size_t>(bytes.size()));
    const auto header = readHeader(in);
    if (!header || !in.has(header->mapOffset, header->pixelOffset - header->mapOffset))
        return {};
    const Header& h = *header;
    const bool alpha = h.pixelBits == 32 && (h.descriptor & 0x0F) != 0;
    QImage image(h.width, h.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    PixelStream stream(*in.sub(h.pixelOffset, in.size() - h.pixelOffset), (h.pixelBits + 7) / 8, h.runLength);
    const bool topDown = (h.descriptor & 0x20) != 0;
    const bool rightToLeft = (h.descriptor & 0x10) != 0;
    for (int row = 0; row < h.height; ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(topDown ? row : h.height - 1 - row));
        for (int column = 0; column < h.width; ++column) {
            const uint8_t* p = stream.next();
            const auto pixel = p ? pixelOf(p, h, in) : std::nullopt;
            if (!pixel)
                return {};
            line[rightToLeft ? h.width - 1 - column : column] = alpha ? *pixel : (*pixel | 0xFF000000);
        }
    }
    return image;
}

} // namespace preview
