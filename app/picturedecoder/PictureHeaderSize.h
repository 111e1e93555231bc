// The size a picture's header declares, read from the header alone before any decoder runs: a
// picture over the limit is too large whatever a reader would make of the rest of its bytes. Some
// readers refuse such a header as damaged, and some sides (2^31 pixels and more) do not fit the
// readers' own sizes at all.
#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace preview {

struct HeaderSize {
    uint64_t width = 0;
    uint64_t height = 0;
};

// The width and height the header of a picture of this format number gives; nullopt when the
// bytes do not begin like a header of the format, or the format gives no size (metafiles). For an
// icon or cursor, the size of the first picture in it, the one shown.
std::optional<HeaderSize> PictureHeaderSize(QByteArrayView bytes, int format);

} // namespace preview
