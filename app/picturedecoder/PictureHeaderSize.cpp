// Each format's header fields that give the picture's size, read in the format's byte order.
#include "app/picturedecoder/PictureHeaderSize.h"

#include "app/picturedecoder/PcxDecoder.h"
#include "app/picturedecoder/TgaDecoder.h"
#include "app/preview/PreviewFileTypes.h"

#include <QSize>

namespace preview {
namespace {

// An unsigned number of `size` bytes at `offset`; nullopt when it does not lie inside the bytes.
std::optional<uint64_t> number(QByteArrayView bytes, uint64_t offset, int size, bool bigEndian)
{
    if (offset > static_cast<uint64_t>(bytes.size()) || static_cast<uint64_t>(size) > bytes.size() - offset)
        return std::nullopt;
    uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        const uint64_t byte = static_cast<uint8_t>(bytes[static_cast<qsizetype>(offset) + (bigEndian ? i : size - 1 - i)]);
        value = (value << 8) | byte;
    }
    return value;
}

std::optional<HeaderSize> both(std::optional<uint64_t> width, std::optional<uint64_t> height)
{
    if (!width || !height)
        return std::nullopt;
    return HeaderSize{*width, *height};
}

std::optional<HeaderSize> fromQSize(QSize size)
{
    if (!size.isValid())
        return std::nullopt;
    return HeaderSize{static_cast<uint64_t>(size.width()), static_cast<uint64_t>(size.height())};
}

// A device-independent bitmap's info header at `at`, which starts with its own size: the 12-byte
// core header holds 16-bit width and height at 4 and 6, the larger ones signed 32-bit values at 4
// and 8, where a negative height stores the rows from the top.
std::optional<HeaderSize> dibSize(QByteArrayView bytes, uint64_t at)
{
    const std::optional<uint64_t> infoSize = number(bytes, at, 4, false);
    if (infoSize == 12u)
        return both(number(bytes, at + 4, 2, false), number(bytes, at + 6, 2, false));
    const std::optional<uint64_t> width = number(bytes, at + 4, 4, false), height = number(bytes, at + 8, 4, false);
    if (!infoSize || *infoSize < 16 || !width || !height)
        return std::nullopt;
    const auto magnitude = [](uint64_t value) {
        const int64_t signedValue = static_cast<int32_t>(static_cast<uint32_t>(value));
        return static_cast<uint64_t>(signedValue < 0 ? -signedValue : signedValue);
    };
    return HeaderSize{magnitude(*width), magnitude(*height)};
}

// "BM", then after the 14-byte file header the info header.
std::optional<HeaderSize> bmpSize(QByteArrayView bytes)
{
    if (!bytes.startsWith("BM"))
        return std::nullopt;
    return dibSize(bytes, 14);
}

// "GIF87a" or "GIF89a", then the logical screen's width and height (2 bytes each), which every
// frame is drawn into. A screen of 0 leaves the size to the frames.
std::optional<HeaderSize> gifSize(QByteArrayView bytes)
{
    if (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a"))
        return std::nullopt;
    const std::optional<HeaderSize> size = both(number(bytes, 6, 2, false), number(bytes, 8, 2, false));
    if (!size || size->width == 0 || size->height == 0)
        return std::nullopt;
    return size;
}

// The 8-byte signature, then the IHDR chunk: its length (4), "IHDR", width and height (4 each).
std::optional<HeaderSize> pngSize(QByteArrayView bytes)
{
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.size() < 16 || bytes.sliced(12, 4) != QByteArrayView("IHDR"))
        return std::nullopt;
    return both(number(bytes, 16, 4, true), number(bytes, 20, 4, true));
}

// Start of image, then marker segments (0xFF, the marker, a 2-byte length that counts itself) up
// to the frame header: markers C0 to CF but C4 (Huffman tables), C8 and CC (arithmetic coding
// conditions), whose precision (1) is followed by height and width (2 each). Fill bytes of 0xFF
// may come before a marker; a scan or the end of the image before a frame header leaves no size.
std::optional<HeaderSize> jpegSize(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xFF\xD8"))
        return std::nullopt;
    uint64_t at = 2;
    for (;;) {
        if (number(bytes, at, 1, true) != 0xFFu)
            return std::nullopt;
        while (number(bytes, at + 1, 1, true) == 0xFFu)
            ++at;
        const std::optional<uint64_t> marker = number(bytes, at + 1, 1, true);
        if (!marker || *marker == 0xD9 || *marker == 0xDA)
            return std::nullopt;
        if (*marker == 0x01 || (*marker >= 0xD0 && *marker <= 0xD7)) { // no length of their own
            at += 2;
            continue;
        }
        const std::optional<uint64_t> length = number(bytes, at + 2, 2, true);
        if (!length || *length < 2)
            return std::nullopt;
        if (*marker >= 0xC0 && *marker <= 0xCF && *marker != 0xC4 && *marker != 0xC8 && *marker != 0xCC) {
            const std::optional<uint64_t> height = number(bytes, at + 5, 2, true), width = number(bytes, at + 7, 2, true);
            return both(width, height);
        }
        at += 2 + *length;
    }
}

// "II" (little-endian) or "MM" (big-endian) and 42, then the first directory's offset (4), whose
// entries count (2) and entries of 12 bytes follow: tag (2), type (2), count (4), value (4). A
// BigTIFF has 43, the offset size 8 and a 0, an 8-byte offset, an 8-byte count and entries of 20
// bytes with 8-byte counts and values. The size is in ImageWidth (256) and ImageLength (257), as
// a SHORT (type 3), LONG (4) or LONG8 (16) value at the start of the value field.
std::optional<HeaderSize> tiffSize(QByteArrayView bytes)
{
    const bool big = bytes.startsWith("MM");
    if (!big && !bytes.startsWith("II"))
        return std::nullopt;
    const std::optional<uint64_t> version = number(bytes, 2, 2, big);
    if (version != 42u && version != 43u)
        return std::nullopt;
    const bool bigTiff = version == 43u;
    const int offsetBytes = bigTiff ? 8 : 4;
    const uint64_t entryBytes = bigTiff ? 20 : 12;
    const std::optional<uint64_t> directory = number(bytes, bigTiff ? 8 : 4, offsetBytes, big);
    const std::optional<uint64_t> count = directory ? number(bytes, *directory, bigTiff ? 8 : 2, big) : std::nullopt;
    if (!count)
        return std::nullopt;
    std::optional<uint64_t> width, height;
    // Every entry read lies inside the bytes, so a count larger than they hold ends at their end.
    const uint64_t fits = static_cast<uint64_t>(bytes.size()) / entryBytes;
    for (uint64_t i = 0; i < qMin(*count, fits) && !(width && height); ++i) {
        const uint64_t entry = *directory + (bigTiff ? 8 : 2) + i * entryBytes;
        const std::optional<uint64_t> tag = number(bytes, entry, 2, big), type = number(bytes, entry + 2, 2, big);
        if (!tag || !type)
            return std::nullopt;
        const int valueBytes = *type == 3 ? 2 : *type == 4 ? 4 : *type == 16 ? 8 : 0;
        if ((*tag != 256 && *tag != 257) || valueBytes == 0)
            continue;
        (*tag == 256 ? width : height) = number(bytes, entry + 4 + static_cast<uint64_t>(offsetBytes), valueBytes, big);
    }
    return both(width, height);
}

// Reserved (2) 0, type (2) 1 for an icon or 2 for a cursor, the count of pictures (2), then a
// directory entry of 16 bytes for each, whose sides (1 byte each) cannot say more than 256: the
// picture itself, at the offset (4) at 12 in its entry, gives its size. The first one is the one
// shown. It is a PNG, or an info header as a BMP's without the file header, whose height counts
// the picture's rows twice (the colours, then the transparency mask).
std::optional<HeaderSize> iconSize(QByteArrayView bytes)
{
    const std::optional<uint64_t> type = number(bytes, 2, 2, false), count = number(bytes, 4, 2, false);
    if (number(bytes, 0, 2, false) != 0u || (type != 1u && type != 2u) || !count || *count == 0)
        return std::nullopt;
    const std::optional<uint64_t> offset = number(bytes, 6 + 12, 4, false);
    if (!offset || *offset >= static_cast<uint64_t>(bytes.size()))
        return std::nullopt;
    const QByteArrayView picture = bytes.sliced(static_cast<qsizetype>(*offset));
    if (picture.startsWith("\x89PNG"))
        return pngSize(picture);
    std::optional<HeaderSize> size = dibSize(picture, 0);
    if (size)
        size->height /= 2;
    return size;
}

// A multi-byte integer: 7 bits a byte, most significant first, the top bit set on every byte but
// the last; at most 5 bytes, as many as a 32-bit value needs.
std::optional<uint64_t> multiByte(QByteArrayView bytes, uint64_t& at)
{
    uint64_t value = 0;
    for (int i = 0; i < 5; ++i) {
        const std::optional<uint64_t> byte = number(bytes, at++, 1, true);
        if (!byte)
            return std::nullopt;
        value = (value << 7) | (*byte & 0x7F);
        if ((*byte & 0x80) == 0)
            return value;
    }
    return std::nullopt;
}

// Type 0 (the only one) and a fixed header of 0, then width and height as multi-byte integers.
std::optional<HeaderSize> wbmpSize(QByteArrayView bytes)
{
    if (!bytes.startsWith(QByteArrayView("\0\0", 2)))
        return std::nullopt;
    uint64_t at = 2;
    const std::optional<uint64_t> width = multiByte(bytes, at);
    return both(width, width ? multiByte(bytes, at) : std::nullopt);
}

} // namespace

std::optional<HeaderSize> PictureHeaderSize(QByteArrayView bytes, int format)
{
    switch (format) {
    case FormatBmp: return bmpSize(bytes);
    case FormatGif: return gifSize(bytes);
    case FormatJpeg: return jpegSize(bytes);
    case FormatPng: return pngSize(bytes);
    case FormatTiff: return tiffSize(bytes);
    case FormatWbmp: return wbmpSize(bytes);
    case FormatPcx: return fromQSize(PcxPictureSize(bytes));
    case FormatTga: return fromQSize(TgaPictureSize(bytes));
    case FormatIcon: return iconSize(bytes);
    default: return std::nullopt; // metafiles are drawn at a size of ours
    }
}

} // namespace preview
