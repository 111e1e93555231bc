// Menu bar style.
#include "app/mainwindow/MenuBarStyle.h"

#include <QApplication>
#include <QMenuBar>
#include <QStyleOption>

void MenuBarStyle::Apply(QMenuBar* menuBar)
{
    // A proxy of its own instance of the program's style; the proxy owns that instance.
    auto* style = new MenuBarStyle(QApplication::style()->name());
    style->setParent(menuBar);
    menuBar->setStyle(style);
}

// The menu bar has the keyboard focus only while the keyboard chooses its titles: the chosen
// title is then drawn as the style draws the title of an open menu.
void MenuBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (element == CE_MenuBarItem && widget != nullptr && widget->hasFocus() && (option->state & State_Selected)) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QStyleOptionMenuItem chosen = *item;
            chosen.state |= State_Sunken;
            QProxyStyle::drawControl(element, &chosen, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
