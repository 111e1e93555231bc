// Input block of a window.
#include "app/dialogs/WindowInputBlock.h"

#include <QApplication>
#include <QWindow>

namespace {

// What a user does with keys, mouse and wheel; everything else (painting, sizes, the close)
// still reaches the window.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

WindowInputBlock::WindowInputBlock(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

WindowInputBlock::~WindowInputBlock() { qApp->removeEventFilter(this); }

// The display delivers input to the window's QWindow, which hands it to its widgets.
bool WindowInputBlock::isInside(QObject* object) const
{
    if (window_ == nullptr)
        return false;
    if (object->isWidgetType())
        return static_cast<QWidget*>(object)->window() == window_;
    return object->isWindowType() && object == window_->windowHandle();
}

bool WindowInputBlock::eventFilter(QObject* watched, QEvent* event)
{
    if (!isUserInput(event->type()) || !isInside(watched))
        return false;
    // A key the window overrides is not taken for a shortcut, and its press is dropped here too.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    return true;
}
