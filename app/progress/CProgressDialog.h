// The scan progress dialog ("Scan"): a bar of 50 steps and a Cancel button that asks the running
// scan to stop by clearing its control object's running flag. Lives on the main thread; a scan
// worker reaches it only through the scan runner's queued steps.
#pragma once

#include "app/progress/ProgressDialogBase.h"

struct ScanControl;
class QPushButton;

class CProgressDialog : public ProgressDialogBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 154;
    static constexpr int kBarId = 1033;

    explicit CProgressDialog(QWidget* parent = nullptr);

    // The running scan's control object (not owned; null: none), whose running flag Cancel
    // clears; the scan runner sets it again when the next scan starts.
    void SetControl(ScanControl* control) { control_ = control; }
    void StopRunning();

    QPushButton* cancelButton() const { return cancel_; }

public slots:
    // Cancel, Escape and the caption's close button.
    void reject() override;

protected:
    void onCreate() override;

private:
    QPushButton* cancel_;
    ScanControl* control_ = nullptr;
};
