// libtiff over the bytes in memory, silent (its errors become a refusal), reading the first
// directory's strips a row at a time or its tiles a row of tiles at a time.
#include "app/picturedecoder/SixteenBitTiff.h"

#include "app/picturedecoder/RowReading.h"
#include "app/picturedecoder/RowShrinker.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>

namespace preview {
namespace {

tmsize_t readInput(thandle_t handle, void* out, tmsize_t count)
{
    auto* input = static_cast<PictureInput*>(handle);
    if (count < 0 || input->at > input->size)
        return -1;
    const toff_t got = std::min<toff_t>(static_cast<toff_t>(count), input->size - input->at);
    std::memcpy(out, input->data + input->at, got);
    input->at += got;
    return static_cast<tmsize_t>(got);
}

tmsize_t refuseWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekInput(thandle_t handle, toff_t offset, int whence)
{
    auto* input = static_cast<PictureInput*>(handle);
    const toff_t base = whence == SEEK_CUR ? input->at : whence == SEEK_END ? input->size : 0;
    if (offset > UINT64_MAX - base)
        return static_cast<toff_t>(-1);
    input->at = base + offset;
    return input->at;
}

int closeInput(thandle_t) { return 0; }
toff_t inputSize(thandle_t handle) { return static_cast<PictureInput*>(handle)->size; }

int mapInput(thandle_t handle, void** base, toff_t* size)
{
    auto* input = static_cast<PictureInput*>(handle);
    *base = const_cast<char*>(input->data); // opened for reading only: libtiff never writes to it
    *size = input->size;
    return 1;
}

void unmapInput(thandle_t, void*, toff_t) {}

int silently(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct CloseTiff {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

std::unique_ptr<TIFF, CloseTiff> openSilently(PictureInput& input)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, silently, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, silently, nullptr);
    TIFF* tiff = TIFFClientOpenExt("picture", "r", &input, readInput, refuseWrite, seekInput, closeInput, inputSize,
                                   mapInput, unmapInput, options);
    TIFFOpenOptionsFree(options);
    return std::unique_ptr<TIFF, CloseTiff>(tiff);
}

// What a pixel's 16-bit samples stand for, and where they are.
struct Layout {
    uint32_t width = 0;
    uint32_t height = 0;
    int samples = 0;       // per pixel
    bool planes = false;   // each sample in a plane of its own, else a pixel's samples together
    bool grey = false;     // one colour sample, else red, green and blue
    bool whiteIsZero = false;
    int alpha = -1;        // the sample that holds alpha, -1 for none
    bool premultiplied = false;

    int used() const { return alpha >= 0 ? alpha + 1 : grey ? 1 : 3; } // the samples read
};

// Grey (black or white is zero) or RGB, 16-bit integer samples, the colour samples followed by
// any extra ones, the first of which may be alpha. Signed samples are read as unsigned ones, as
// Qt's reader reads them.
std::optional<Layout> sixteenBitLayout(TIFF* tiff)
{
    uint16_t bits = 0, samples = 0, sampleFormat = 0, planar = 0, photometric = 0;
    Layout layout;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height) ||
        !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        return std::nullopt;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    layout.grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    layout.whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
    layout.planes = planar == PLANARCONFIG_SEPARATE;
    const int colours = layout.grey ? 1 : 3;
    if (bits != 16 || (sampleFormat != SAMPLEFORMAT_UINT && sampleFormat != SAMPLEFORMAT_INT) ||
        (!layout.grey && photometric != PHOTOMETRIC_RGB) || samples < colours)
        return std::nullopt;
    layout.samples = samples;
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    if (samples > colours && TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 &&
        extra[0] != EXTRASAMPLE_UNSPECIFIED) {
        layout.alpha = colours;
        layout.premultiplied = extra[0] == EXTRASAMPLE_ASSOCALPHA;
    } else if (!layout.grey && samples == 4) { // RGB and one unnamed extra sample: Qt reads it as alpha
        layout.alpha = colours;
    }
    return layout;
}

uint8_t eightBits(uint32_t value) { return static_cast<uint8_t>((value * 255 + 32895) >> 16); }

// Where one row's samples are: sample s of pixel x at first[s][x * step].
struct RowSamples {
    const uint16_t* first[4] = {};
    size_t step = 1;
};

// One row as red, green, blue and alpha of 8 bits, alpha not premultiplied.
void toRgba(const Layout& layout, const RowSamples& row, uint8_t* out)
{
    for (size_t x = 0; x < layout.width; ++x, out += 4) {
        const size_t at = x * row.step;
        const uint32_t alpha = layout.alpha < 0 ? 0xFFFF : row.first[layout.alpha][at];
        const auto colour = [&](int sample) {
            uint32_t value = row.first[sample][at];
            if (layout.whiteIsZero)
                value = 0xFFFF - value;
            if (layout.premultiplied)
                value = alpha == 0 ? 0 : std::min<uint32_t>(0xFFFF, (value * 0xFFFF + alpha / 2) / alpha);
            return eightBits(value);
        };
        out[0] = colour(0);
        out[1] = layout.grey ? out[0] : colour(1);
        out[2] = layout.grey ? out[0] : colour(2);
        out[3] = eightBits(alpha);
    }
}

// Rows of the picture, each held only while it is made 8-bit and handed on.
class RowReader {
public:
    RowReader(const Layout& layout, RowShrinker& shrinker) : layout_(layout), shrinker_(shrinker) {}

    // Allocates the 8-bit row; false when it cannot.
    bool start()
    {
        rgba_ = allocateBlock<uint8_t>(static_cast<size_t>(layout_.width) * 4);
        return rgba_ != nullptr;
    }
    void hand(const RowSamples& row)
    {
        toRgba(layout_, row, rgba_.get());
        shrinker_.addRow(rgba_.get());
    }
    DecodedPicture picture() { return {shrinker_.take(), PictureFailure::None, {}, {}}; }

private:
    const Layout& layout_;
    RowShrinker& shrinker_;
    Block<uint8_t> rgba_;
};

// Strips are read a row at a time. libtiff decodes a strip from its start, so each plane is read
// through a handle of its own, every one going down its plane in order.
DecodedPicture readStrips(PictureInput& input, TIFF* tiff, const Layout& layout, RowReader& rows)
{
    const int handles = layout.planes ? layout.used() : 1;
    const size_t rowSamples = static_cast<size_t>(layout.width) * (layout.planes ? 1 : static_cast<size_t>(layout.samples));
    if (TIFFScanlineSize64(tiff) != rowSamples * 2)
        return failedPicture(PictureFailure::Damaged);
    std::unique_ptr<TIFF, CloseTiff> more[3];
    Block<uint16_t> buffers[4];
    PictureInput inputs[3] = {{input.data, input.size, 0}, {input.data, input.size, 0}, {input.data, input.size, 0}};
    RowSamples row;
    row.step = layout.planes ? 1 : static_cast<size_t>(layout.samples);
    for (int h = 0; h < handles; ++h) {
        if (h > 0 && !(more[h - 1] = openSilently(inputs[h - 1])))
            return failedPicture(PictureFailure::Damaged);
        buffers[h] = allocateBlock<uint16_t>(rowSamples);
        if (!buffers[h])
            return failedPicture(PictureFailure::MemoryLimit);
    }
    for (int s = 0; s < layout.used(); ++s)
        row.first[s] = layout.planes ? buffers[s].get() : buffers[0].get() + s;
    for (uint32_t y = 0; y < layout.height; ++y) {
        for (int h = 0; h < handles; ++h)
            if (TIFFReadScanline(h == 0 ? tiff : more[h - 1].get(), buffers[h].get(), y, static_cast<uint16_t>(h)) < 0)
                return failedPicture(PictureFailure::Damaged);
        rows.hand(row);
    }
    return rows.picture();
}

// A row of tiles at a time: the rows it covers are put together whole, plane by plane, then
// handed on.
DecodedPicture readTiles(TIFF* tiff, const Layout& layout, RowReader& rows)
{
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    const size_t pixelSamples = layout.planes ? 1 : static_cast<size_t>(layout.samples);
    const int planes = layout.planes ? layout.used() : 1;
    const size_t tileSamples = static_cast<size_t>(tileWidth) * tileHeight * pixelSamples;
    if (tileWidth == 0 || tileHeight == 0 || TIFFTileSize64(tiff) != tileSamples * 2)
        return failedPicture(PictureFailure::Damaged);
    const size_t rowSamples = static_cast<size_t>(layout.width) * pixelSamples;
    const size_t bandRows = std::min(tileHeight, layout.height);
    const Block<uint16_t> tile = allocateBlock<uint16_t>(tileSamples);
    Block<uint16_t> bands[4];
    for (int p = 0; p < planes; ++p)
        if (!(bands[p] = allocateBlock<uint16_t>(rowSamples * bandRows)))
            return failedPicture(PictureFailure::MemoryLimit);
    if (!tile)
        return failedPicture(PictureFailure::MemoryLimit);
    for (uint32_t top = 0; top < layout.height; top += tileHeight) {
        const uint32_t height = std::min(tileHeight, layout.height - top);
        for (int p = 0; p < planes; ++p)
            for (uint32_t left = 0; left < layout.width; left += tileWidth) {
                if (TIFFReadTile(tiff, tile.get(), left, top, 0, static_cast<uint16_t>(p)) < 0)
                    return failedPicture(PictureFailure::Damaged);
                const size_t columns = std::min(tileWidth, layout.width - left);
                for (uint32_t y = 0; y < height; ++y)
                    std::memcpy(bands[p].get() + y * rowSamples + left * pixelSamples,
                                tile.get() + y * tileWidth * pixelSamples, columns * pixelSamples * 2);
            }
        for (uint32_t y = 0; y < height; ++y) {
            RowSamples row;
            row.step = pixelSamples;
            for (int s = 0; s < layout.used(); ++s)
                row.first[s] = layout.planes ? bands[s].get() + y * rowSamples : bands[0].get() + y * rowSamples + s;
            rows.hand(row);
        }
    }
    return rows.picture();
}

} // namespace

std::optional<DecodedPicture> DecodeSixteenBitTiff(QByteArrayView bytes)
{
    PictureInput input{bytes.data(), static_cast<uint64_t>(bytes.size()), 0};
    const auto tiff = openSilently(input);
    if (!tiff)
        return std::nullopt;
    const std::optional<Layout> layout = sixteenBitLayout(tiff.get());
    if (!layout)
        return std::nullopt;
    if (IsTooLargeToDecode(layout->width, layout->height))
        return failedPicture(PictureFailure::TooLarge);
    if (layout->width == 0 || layout->height == 0)
        return failedPicture(PictureFailure::Damaged);
    const QSize size(static_cast<int>(layout->width), static_cast<int>(layout->height));
    RowShrinker shrinker(size, HandedSize(size));
    RowReader rows(*layout, shrinker);
    if (shrinker.isNull() || !rows.start())
        return failedPicture(PictureFailure::MemoryLimit);
    return TIFFIsTiled(tiff.get()) ? readTiles(tiff.get(), *layout, rows) : readStrips(input, tiff.get(), *layout, rows);
}

} // namespace preview
