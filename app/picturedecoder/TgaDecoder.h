// A decoder of our own for TGA pictures that Qt's reader refuses (it reads only uncompressed
// true-colour files with a version-2 footer): colour-mapped, true-colour and grey pictures,
// stored or run-length coded, in 8, 15, 16, 24 or 32 bits.
#pragma once

#include <QByteArrayView>
#include <QImage>

namespace preview {

// The picture's size as its header gives it; an invalid size when the bytes are not a TGA picture
// we can read.
QSize TgaPictureSize(QByteArrayView bytes);

// The decoded picture, or a null image when the bytes are not a TGA picture we can read or the
// picture is too large to decode.
QImage DecodeTga(QByteArrayView bytes);

} // namespace preview
