// Dialog units to pixels with the Windows rule, so window and control sizes given in dialog units
// come out as they would with the same font: x·baseX/4 and y·baseY/8, each rounded.
#pragma once

#include <QFont>
#include <QRect>

class QWidget;

struct DialogBaseUnits {
    int x = 0; // average character width
    int y = 0; // character height
};

// The base units of a dialog font: half the width of the 52 letters A-Z and a-z over 26, rounded
// up, and the font's height.
DialogBaseUnits dialogBaseUnits(const QFont& font);

// a·b/c rounded half away from zero, as the Windows rule rounds.
int mulDiv(int a, int b, int c);

int dialogUnitsToPixelsX(int dialogUnits, DialogBaseUnits base);
int dialogUnitsToPixelsY(int dialogUnits, DialogBaseUnits base);
// Converts position and size separately, as a dialog template's control is created.
QRect dialogUnitsToPixels(const QRect& dialogUnits, DialogBaseUnits base);

// The font the small dialogs' templates name: "MS Shell Dlg" at 8 points, which the font
// configuration maps to the desktop's sans-serif face. Dialogs opened as windows of their own do
// not take their parent's font, so each sets it.
QFont dialogTemplateFont();

// A template rectangle (dialog units) in pixels for the font of `widget`.
QRect dialogRect(const QWidget& widget, int x, int y, int width, int height);
