// Decodes a previewed picture by its format number: Qt's image plugins for most formats, our own
// decoders for PCX and for the TGA files Qt refuses, libwmf for Windows metafiles. Enhanced
// metafiles (EMF) have no decoder and are reported as such. Only the picture decoder program
// runs this code on a found file's bytes (see PictureDecodeJob.h).
#pragma once

#include "app/picturedecoder/DecodedPicture.h"

#include <QByteArray>

namespace preview {

// Decodes `bytes` strictly as the given format: bytes of another format do not decode. A picture
// of more than kMaxPicturePixels is refused as too large before it is decoded; a picture larger
// than the hand-over bounds comes back shrunk to HandedSize (PictureLimits.h).
DecodedPicture DecodePicture(const QByteArray& bytes, int format);

} // namespace preview
