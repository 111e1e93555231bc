// libpng reports an error by a long jump back to the function that set it up: each such function
// here holds nothing that needs destroying, and the reading state lives in PngReading outside it.
#include "app/picturedecoder/SixteenBitPng.h"

#include "app/picturedecoder/RowReading.h"
#include "app/picturedecoder/RowShrinker.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace preview {
namespace {

void readInput(png_structp png, png_bytep out, size_t count)
{
    auto* input = static_cast<PictureInput*>(png_get_io_ptr(png));
    if (count > input->size - input->at)
        png_error(png, "the picture ends early");
    std::memcpy(out, input->data + input->at, count);
    input->at += count;
}

[[noreturn]] void fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

class PngReading {
public:
    explicit PngReading(QByteArrayView bytes)
        : input_{bytes.data(), static_cast<uint64_t>(bytes.size()), 0}
    {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignoreWarning);
        if (png_ != nullptr)
            info_ = png_create_info_struct(png_);
        if (info_ != nullptr)
            png_set_read_fn(png_, &input_, readInput);
    }
    ~PngReading() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
    PngReading(const PngReading&) = delete;
    PngReading& operator=(const PngReading&) = delete;

    bool isNull() const { return info_ == nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    PictureInput input_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

bool readHeader(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    return true;
}

// Every picture comes out as red, green, blue and alpha of 8 bits: 16-bit values scaled (not cut)
// to 8 bits, grey spread to the three colours, a transparent colour (tRNS) made alpha, and an
// opaque alpha added where there is none.
bool setEightBitRgba(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int colourType = png_get_color_type(png, info);
    png_set_scale_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        png_set_tRNS_to_alpha(png);
    else if ((colourType & PNG_COLOR_MASK_ALPHA) == 0)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_bit_depth(png, info) == 8 && png_get_channels(png, info) == 4;
}

bool readRows(png_structp png, png_bytep row, RowShrinker* shrinker, png_uint_32 height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        shrinker->addRow(row);
    }
    return true;
}

bool readAllRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

// An interlaced picture gives every row in each of its seven passes, so all its rows are held,
// at 8 bits, until the last pass.
DecodedPicture readInterlaced(png_structp png, RowShrinker& shrinker, QSize size)
{
    const size_t rowBytes = static_cast<size_t>(size.width()) * 4;
    const size_t height = static_cast<size_t>(size.height());
    const Block<uint8_t> pixels = allocateBlock<uint8_t>(rowBytes * height);
    const Block<png_bytep> rows = allocateBlock<png_bytep>(height);
    if (!pixels || !rows)
        return failedPicture(PictureFailure::MemoryLimit);
    for (size_t y = 0; y < height; ++y)
        rows[y] = pixels.get() + y * rowBytes;
    if (!readAllRows(png, rows.get()))
        return failedPicture(PictureFailure::Damaged);
    for (size_t y = 0; y < height; ++y)
        shrinker.addRow(rows[y]);
    return {shrinker.take(), PictureFailure::None, {}, {}};
}

} // namespace

std::optional<DecodedPicture> DecodeSixteenBitPng(QByteArrayView bytes)
{
    const PngReading reading(bytes);
    if (reading.isNull() || !readHeader(reading.png(), reading.info()) || png_get_bit_depth(reading.png(), reading.info()) != 16)
        return std::nullopt;
    const png_uint_32 width = png_get_image_width(reading.png(), reading.info());
    const png_uint_32 height = png_get_image_height(reading.png(), reading.info());
    if (IsTooLargeToDecode(width, height))
        return failedPicture(PictureFailure::TooLarge);
    const bool interlaced = png_get_interlace_type(reading.png(), reading.info()) != PNG_INTERLACE_NONE;
    if (!setEightBitRgba(reading.png(), reading.info()))
        return failedPicture(PictureFailure::Damaged);
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    RowShrinker shrinker(size, HandedSize(size));
    if (shrinker.isNull())
        return failedPicture(PictureFailure::MemoryLimit);
    if (interlaced)
        return readInterlaced(reading.png(), shrinker, size);
    const Block<uint8_t> row = allocateBlock<uint8_t>(static_cast<size_t>(width) * 4);
    if (!row)
        return failedPicture(PictureFailure::MemoryLimit);
    if (!readRows(reading.png(), row.get(), &shrinker, height))
        return failedPicture(PictureFailure::Damaged);
    return DecodedPicture{shrinker.take(), PictureFailure::None, {}, {}};
}

} // namespace preview
