// The two name tests that choose a preview window: text by one of 53 extensions, a picture by one
// of 14, each found anywhere in the lower-cased name. Free functions so that the main dialog can
// wrap them as its own static members.
#pragma once

#include <QString>

namespace preview {

// Picture format numbers, as the picture window and the RAW preview pass them on.
enum ImageFormat : int {
    FormatNone = 0,
    FormatBmp = 1,
    FormatGif = 2,
    FormatJpeg = 3,
    FormatPng = 4,
    FormatIcon = 5,
    FormatTiff = 6,
    FormatTga = 7,
    FormatPcx = 8,
    FormatWbmp = 9,
    FormatWmf = 10,
};

// Lower-cases `name` in place (callers pass a copy they may lose), then tells whether it contains
// any text extension.
bool IsTextFile(QString& name);

// Lower-cases `name` in place, then returns the format of the last matching row of the picture
// table (table order decides, not the position in the name); FormatNone when none matches.
int GetImageType(QString& name);

} // namespace preview
