// libwmf plays the metafile onto its own drawing surface and hands back a PNG, which Qt decodes.
// The PNG reaches our sink only when the library's handle is destroyed.
#include "app/picturedecoder/WmfDecoder.h"

#include "platform/ByteReader.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <memory>

#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace preview {
namespace {

constexpr double kDotsPerInch = 96.0;
// A metafile claims any size it likes; a larger one is drawn smaller (the window shrinks it to
// fit anyway). At 4096 pixels a side, drawing, encoding and decoding the picture took libwmf and
// Qt more CPU time than the decoder program is given; at 2048 a quarter of that.
constexpr unsigned int kMaxSidePixels = 2048;
constexpr size_t kPlaceableHeaderBytes = 22;

int collectPng(void* context, char* buffer, int length)
{
    if (length > 0)
        static_cast<QByteArray*>(context)->append(buffer, length);
    return length;
}

struct ApiDeleter {
    void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};

// Plays the metafile; returns whether it played. The PNG is written at the handle's destruction.
bool play(wmfAPI* api, QByteArray& bytes, QByteArray& png)
{
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    if (wmf_mem_open(api, data, static_cast<long>(bytes.size())) != wmf_E_None)
        return false;
    wmfD_Rect bounds;
    if (wmf_scan(api, 0, &bounds) != wmf_E_None)
        return false;
    unsigned int width = 0, height = 0;
    if (wmf_display_size(api, &width, &height, kDotsPerInch, kDotsPerInch) != wmf_E_None)
        return false;
    const unsigned int longest = std::max(width, height);
    if (longest > kMaxSidePixels) {
        const double dotsPerInch = kDotsPerInch * kMaxSidePixels / longest;
        if (wmf_display_size(api, &width, &height, dotsPerInch, dotsPerInch) != wmf_E_None)
            return false;
    }
    if (width == 0 || height == 0 || width > kMaxSidePixels || height > kMaxSidePixels)
        return false;
    wmf_gd_t* device = WMF_GD_GetData(api);
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = collectPng;
    device->width = width;
    device->height = height;
    device->bbox = bounds;
    return wmf_play(api, 0, &bounds) == wmf_E_None;
}

// The metafile header (after the optional 22-byte placeable header) names the largest record in
// 16-bit words, and libwmf allocates a buffer of that size before it reads a record: a damaged
// header would have it ask for gigabytes. No record can be larger than the file.
// A placeable header's bounds (left, top, right, bottom, at byte 6) must enclose something: libwmf
// maps inverted bounds onto a mirrored page and draws for seconds.
bool headerFitsTheFile(QByteArrayView bytes)
{
    const platform::ByteReader in(bytes.data(), static_cast<size_t>(bytes.size()));
    const bool placeable = in.u32le(0) == 0x9AC6CDD7u;
    if (placeable) {
        const auto left = in.u16le(6), top = in.u16le(8), right = in.u16le(10), bottom = in.u16le(12);
        if (!left || !top || !right || !bottom ||
            static_cast<int16_t>(*left) >= static_cast<int16_t>(*right) ||
            static_cast<int16_t>(*top) >= static_cast<int16_t>(*bottom))
            return false;
    }
    const size_t start = placeable ? kPlaceableHeaderBytes : 0;
    const auto type = in.u16le(start);
    const auto headerWords = in.u16le(start + 2);
    const auto maxRecordWords = in.u32le(start + 12);
    if (!type || !headerWords || !maxRecordWords)
        return false;
    const uint64_t fileWords = (in.size() - start) / 2;
    return (*type == 1 || *type == 2) && *headerWords == 9 && *maxRecordWords <= fileWords;
}

} // namespace

bool LooksLikeEmf(QByteArrayView bytes)
{
    const platform::ByteReader in(bytes.data(), static_cast<size_t>(bytes.size()));
    const auto type = in.u32le(0);
    const auto signature = in.u32le(40);
    return type && signature && *type == 1 && *signature == 0x464D4520; // " EMF"
}

QImage DecodeWmf(QByteArrayView bytes)
{
    if (bytes.isEmpty() || LooksLikeEmf(bytes) || !headerFitsTheFile(bytes))
        return {};
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* raw = nullptr;
    if (wmf_api_create(&raw, flags, &options) != wmf_E_None) {
        if (raw)
            wmf_api_destroy(raw);
        return {};
    }
    QByteArray copy(bytes.data(), bytes.size()); // the library wants writable bytes
    QByteArray png;
    bool played = false;
    {
        std::unique_ptr<wmfAPI, ApiDeleter> api(raw);
        played = play(api.get(), copy, png);
    }
    if (!played)
        return {};
    return QImage::fromData(png, "PNG");
}

} // namespace preview
