// The recovery progress dialog ("Recovery", titled "Save" while a recovery runs): a bar of 50
// steps, the bytes copied so far and the time elapsed, and no Cancel button, so it stays running
// for the whole recovery. While it shows, the window it belongs to (its parent, the main window)
// takes no input, as behind a modal dialog, but still receives a close, which the main window
// keeps until the recovery's end. Main thread only.
#pragma once

#include "app/dialogs/WindowInputBlock.h"
#include "app/progress/ProgressDialogBase.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;

class CSaveDataDlg : public ProgressDialogBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 161;
    static constexpr int kBarId = 1140;

    explicit CSaveDataDlg(QWidget* parent = nullptr);

    // Shows the bytes the recovery has copied so far.
    void ShowCopiedBytes(uint64_t bytes);
    // Runs `start` once the window has been painted, so that its bar and texts are on the screen
    // before the work begins; a window that is never painted (its screen is off) starts it after a
    // second all the same. A newer call replaces a start that has not run yet.
    void RunWhenPainted(std::function<void()> start);
    // Drops a start that has not run yet (the main window is closing).
    void DropPendingStart();

    QLabel* copiedLabel() const { return copied_; }
    QLabel* elapsedLabel() const { return elapsed_; }

public slots:
    // No Cancel: Escape and the caption's close button leave the recovery running.
    void reject() override {}

protected:
    void onCreate() override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowElapsed();
    void RunPendingStart();

    QLabel* copied_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QElapsedTimer clock_;
    QTimer elapsedTicker_;
    QTimer startFallback_;
    std::function<void()> pendingStart_;
    std::unique_ptr<WindowInputBlock> parentBlocked_; // while shown
};
