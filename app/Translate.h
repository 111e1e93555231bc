// The interface texts in the chosen language: Translate returns the text of the translation
// table for one English text (unchanged when the text is not in the table); TranslateMenu
// applies it to every item of a menu.
#pragma once

#include <QString>

class QMenu;

QString Translate(const QString& english);
void TranslateMenu(QMenu* menu);
