// The interface texts in the chosen language: Translate returns the text of the translation
// table, or of the picture window's texts, for one English text (unchanged when the text is in
// neither); TranslateMenu applies it to every item of a menu.
#pragma once

#include <QString>

class QMenu;

// Safe on any thread: the language is decided anew on each call from the stored choice or,
// without one, the user's default locale.
QString Translate(const QString& english);
// Translates every item's text in place, sub-menus at every depth, a sub-menu's title before its
// items. Items whose translation equals their text are left alone. Main thread only.
void TranslateMenu(QMenu* menu);
