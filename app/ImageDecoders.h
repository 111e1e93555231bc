// Decodes a previewed picture by its format number: Qt's image plugins for most formats, our own
// decoders for PCX and for the TGA files Qt refuses, libwmf for Windows metafiles. Enhanced
// metafiles (EMF) have no decoder and are reported as such.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace preview {

struct DecodedPicture {
    QImage image;    // null when the picture cannot be shown
    QString failure; // why, for the window to say
};

// Whether pictures of this format number can be decoded at all on this system.
bool CanDecodeFormat(int format);

// Decodes `bytes` strictly as the given format: bytes of another format do not decode.
DecodedPicture DecodePicture(const QByteArray& bytes, int format);

} // namespace preview
