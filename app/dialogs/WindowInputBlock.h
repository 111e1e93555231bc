// Keeps the user's input away from a window and everything in it while this object lives, as a
// modal window in front of it would, but lets a close of that window through. Qt drops a close
// that the window manager asks of a window a modal window blocks, so the program could never
// act on it; this way the window receives it and decides. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class WindowInputBlock : public QObject {
public:
    explicit WindowInputBlock(QWidget* window);
    ~WindowInputBlock() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isInside(QObject* object) const;

    QPointer<QWidget> window_;
};
