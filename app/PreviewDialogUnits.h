// The preview windows' own conversion of their template sizes from dialog units to pixels, by
// the dialog rule: x·baseX/4 and y·baseY/8 with the base units of the window's font.
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QWidget>

namespace preview {

inline QRect previewDialogUnitsToPixels(const QWidget& window, int x, int y, int width, int height)
{
    const QFontMetrics metrics(window.font());
    // The base width is the mean advance of the 52 letters, rounded; the base height the line height.
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int baseX = (letters / 26 + 1) / 2;
    const int baseY = metrics.height();
    const auto scale = [](int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; };
    return {scale(x, baseX, 4), scale(y, baseY, 8), scale(width, baseX, 4), scale(height, baseY, 8)};
}

} // namespace preview
