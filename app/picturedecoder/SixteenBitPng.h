// PNG pictures of 16 bits a channel, read through libpng row by row straight to 8 bits and shrunk
// while they are read: Qt's reader holds such a picture whole at 8 bytes a pixel, which for the
// largest pictures takes half a gigabyte and seconds of page faults.
#pragma once

#include "app/picturedecoder/DecodedPicture.h"

#include <QByteArrayView>

#include <optional>

namespace preview {

// The picture, shrunk to HandedSize, or why it cannot be shown; nullopt when the bytes are not a
// PNG whose header gives 16 bits a channel (Qt's reader decides those).
std::optional<DecodedPicture> DecodeSixteenBitPng(QByteArrayView bytes);

} // namespace preview
