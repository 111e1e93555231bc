// The scan progress dialog ("Scan"): a bar of 50 steps and a Cancel button that asks the running
// scan to stop by clearing its control object's running flag. Lives on the main thread; a scan
// worker reaches it only through StepCallback, which posts queued steps.
#pragma once

#include "app/ProgressDialogBase.h"

#include <functional>

struct ScanControl;
class QPushButton;

class CProgressDialog : public ProgressDialogBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 154;
    static constexpr int kBarId = 1033;

    explicit CProgressDialog(QWidget* parent = nullptr);

    // The running scan's control object (not owned; null: none). Prepare sets its running flag
    // again, Cancel clears it. Give it before Prepare for each scan, and null before it goes.
    void SetControl(ScanControl* control) { control_ = control; }
    void StopRunning();

    // A callback for ScanControl::onStep that a worker thread may call: each call becomes one
    // StepIt on the main thread. Calls that arrive faster than the main thread handles them are
    // gathered into one queued call, so a worker never waits. The dialog outlives every worker
    // (the main dialog joins its worker before its members go).
    std::function<void()> StepCallback();

    QPushButton* cancelButton() const { return cancel_; }

public slots:
    // Cancel, Escape and the caption's close button.
    void reject() override;

protected:
    void onCreate() override;
    void onPrepare() override;

private:
    QPushButton* cancel_;
    ScanControl* control_ = nullptr;
};
