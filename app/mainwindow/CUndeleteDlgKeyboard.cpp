// The main window's ways for the keyboard alone: Ctrl+Tab, Ctrl+PgDown, Ctrl+Shift+Tab and
// Ctrl+PgUp choose the tabs, and F10 opens the menu bar, whose texts carry no mnemonics (Alt alone
// is the menu bar's own, see MenuBarStyle).
#include "app/mainwindow/CUndeleteDlg.h"

#include <QKeySequence>
#include <QMenuBar>
#include <QShortcut>
#include <QTabBar>

void CUndeleteDlg::SetUpKeyboard()
{
    // Shortcuts come before the control with the focus, so these work also from a list, which
    // takes Page Up and Page Down for itself.
    const auto bind = [this](QKeyCombination key, auto action) {
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, action);
    };
    bind(Qt::CTRL | Qt::Key_Tab, [this] { ChooseNextTab(1); });
    bind(Qt::CTRL | Qt::Key_PageDown, [this] { ChooseNextTab(1); });
    bind(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, [this] { ChooseNextTab(-1); });
    bind(Qt::CTRL | Qt::Key_PageUp, [this] { ChooseNextTab(-1); });
    bind(QKeyCombination(Qt::Key_F10), [this] { OpenMenuBar(); });
}

// As a click on the tab would choose it; past the last tab comes the first.
void CUndeleteDlg::ChooseNextTab(int step)
{
    const int count = tabBar->count();
    tabBar->setCurrentIndex((tabBar->currentIndex() + step + count) % count);
}

// F10 opens the first menu, as desktop programs on Linux do; the arrows and Enter go on from there.
void CUndeleteDlg::OpenMenuBar()
{
    if (QAction* first = menuBar_->actions().value(0))
        menuBar_->setActiveAction(first);
}
