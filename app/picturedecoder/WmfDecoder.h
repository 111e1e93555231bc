// Windows metafiles (WMF), which Qt cannot read, drawn into a picture by libwmf.
#pragma once

#include <QByteArrayView>
#include <QImage>

namespace preview {

// The metafile drawn at 96 dots per inch, or a null image when it cannot be drawn. Enhanced
// metafiles (EMF) are not Windows metafiles and never draw.
QImage DecodeWmf(QByteArrayView bytes);

// Whether the bytes begin like an enhanced metafile: record type 1 and " EMF" at byte 40.
bool LooksLikeEmf(QByteArrayView bytes);

} // namespace preview
