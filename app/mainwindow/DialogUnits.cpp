// Dialog units to pixels with the Windows rule.
#include "app/mainwindow/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <cstdlib>

DialogBaseUnits dialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int lettersWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Twice the average letter width is lettersWidth/26, and adding 1 before halving rounds half
    // up: 313 pixels gives 12, then (12+1)/2 = 6.
    return {(lettersWidth / 26 + 1) / 2, metrics.height()};
}

int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1; // as the Windows rule answers a division by zero
    // Multiplying in 64 bits keeps a·b from overflowing before the division.
    const long long product = static_cast<long long>(a) * b;
    // Adding half of |c| rounds the magnitude half up, and the sign goes on afterwards, so halves
    // round away from zero: 7·6/4 = 42/4 gives (42+2)/4 = 11, and -42/4 gives -11.
    const long long magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
    return static_cast<int>((product < 0) != (c < 0) ? -magnitude : magnitude);
}

int dialogUnitsToPixelsX(int dialogUnits, DialogBaseUnits base) { return mulDiv(dialogUnits, base.x, 4); }

int dialogUnitsToPixelsY(int dialogUnits, DialogBaseUnits base) { return mulDiv(dialogUnits, base.y, 8); }

QRect dialogUnitsToPixels(const QRect& dialogUnits, DialogBaseUnits base)
{
    return {dialogUnitsToPixelsX(dialogUnits.x(), base), dialogUnitsToPixelsY(dialogUnits.y(), base),
            dialogUnitsToPixelsX(dialogUnits.width(), base), dialogUnitsToPixelsY(dialogUnits.height(), base)};
}

QFont dialogTemplateFont() { return QFont(QStringLiteral("MS Shell Dlg"), 8); }

QRect dialogRect(const QWidget& widget, int x, int y, int width, int height)
{
    // The base units come from the widget's current font.
    return dialogUnitsToPixels(QRect(x, y, width, height), dialogBaseUnits(widget.font()));
}
