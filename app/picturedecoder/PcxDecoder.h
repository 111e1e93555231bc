// A decoder of our own for PCX pictures, which Qt's image plugins cannot read: 1, 2, 4 and 8 bits
// per pixel in one plane, 1 bit in 2 to 4 planes, and 24- or 32-bit colour in 3 or 4 planes.
#pragma once

#include <QByteArrayView>
#include <QImage>

namespace preview {

// The picture's size as its header gives it, whatever the rest of the header holds; an invalid
// size when the bytes do not begin like a PCX header.
QSize PcxPictureSize(QByteArrayView bytes);

// The decoded picture, or a null image when the bytes are not a PCX picture we can read or the
// picture is too large to decode.
QImage DecodePcx(QByteArrayView bytes);

} // namespace preview
