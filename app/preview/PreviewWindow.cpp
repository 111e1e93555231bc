// The preview windows' making, closing and remembered rectangle.
#include "app/preview/PreviewWindow.h"

#include <QKeyEvent>

namespace {

// Resizable and maximisable, never minimisable, like their templates.
constexpr Qt::WindowFlags kWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                                         Qt::WindowCloseButtonHint;

} // namespace

PreviewWindow::PreviewWindow(QWidget* parent) : QDialog(parent, kWindowFlags) {}

void PreviewWindow::Create(QWidget* parent)
{
    if (created_)
        DestroyWindow();
    if (parent != parentWidget())
        setParent(parent, kWindowFlags);
    created_ = true;
    OnInitDialog();
}

void PreviewWindow::ShowWindow(int command)
{
    if (created_ && command == SW_SHOWNORMAL)
        showNormal();
}

void PreviewWindow::DestroyWindow()
{
    if (!created_)
        return;
    OnDestroy();
    savedLeft_ = pos().x();
    savedTop_ = pos().y();
    savedWidth_ = width();
    savedHeight_ = height();
    created_ = false;
    hide();
}

bool PreviewWindow::RestoreSavedRect()
{
    if (savedLeft_ == 0 || savedTop_ == 0 || savedWidth_ == 0 || savedHeight_ == 0)
        return false;
    move(savedLeft_, savedTop_);
    resize(savedWidth_, savedHeight_);
    return true;
}

// The close box, Escape and Enter end the window; its rectangle is kept for the next opening.
void PreviewWindow::done(int result)
{
    DestroyWindow();
    QDialog::done(result);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
