// TIFF pictures of 16-bit integer samples (grey or RGB, with or without alpha, in strips or tiles,
// a pixel's samples together or in planes), read through libtiff row by row straight to 8 bits and
// shrunk while they are read: Qt's reader holds such a picture whole at 16 bits a sample.
#pragma once

#include "app/picturedecoder/DecodedPicture.h"

#include <QByteArrayView>

#include <optional>

namespace preview {

// The first picture of the file, shrunk to HandedSize, or why it cannot be shown; nullopt when the
// bytes are not a TIFF whose first picture is of that kind (Qt's reader decides those).
std::optional<DecodedPicture> DecodeSixteenBitTiff(QByteArrayView bytes);

} // namespace preview
