// Placeholder until the translation table lands: every text comes back in English.
#include "app/Translate.h"

#include <QMenu>

QString Translate(const QString& english) { return english; }

void TranslateMenu(QMenu* menu)
{
    if (menu == nullptr)
        return;
    for (QAction* action : menu->actions()) {
        action->setText(Translate(action->text()));
        if (action->menu() != nullptr)
            TranslateMenu(action->menu());
    }
}
