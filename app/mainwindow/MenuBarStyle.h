// The menu bar's look over the program's style: a menu title chosen from the keyboard is shown
// as a chosen title. Alt alone (pressed and released with nothing between) makes the menu bar
// take the keyboard, with the first title chosen and the arrows and Enter going on from there,
// and Escape from an open menu comes back to its title; some styles (Fusion among them) show a
// title chosen only while its menu is open, which leaves the user no sign of either.
#pragma once

#include <QProxyStyle>

class QMenuBar;

class MenuBarStyle : public QProxyStyle {
public:
    // Gives `menuBar` this style over the program's own, owned by the menu bar.
    static void Apply(QMenuBar* menuBar);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    explicit MenuBarStyle(const QString& styleName) : QProxyStyle(styleName) {}
};
