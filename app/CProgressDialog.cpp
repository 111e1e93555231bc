// Scan progress dialog.
#include "app/CProgressDialog.h"

#include "disk/ScanControl.h"

#include <QPointer>
#include <QPushButton>

#include <atomic>
#include <memory>

// Cancel does not take the default role when it gets focus, so the Return key does not cancel a
// scan.
CProgressDialog::CProgressDialog(QWidget* parent)
    : ProgressDialogBase(kBarId, QSize(308, 42), QRect(7, 13, 241, 14), parent),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("scanProgress"));
    setWindowTitle(QStringLiteral("Scan"));
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setProperty("controlId", 2);
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &CProgressDialog::reject);
}

// Raises the scan's running flag again each time the dialog is prepared, so a control cleared by
// an earlier Cancel can run once more. Without a control this does nothing.
void CProgressDialog::onPrepare()
{
    if (control_ != nullptr)
        control_->running.store(true);
}

void CProgressDialog::onCreate()
{
    cancel_->setGeometry(toPixels(QRect(251, 12, 50, 14)));
    move(cornerX(), cornerY());
}

// Clears both the dialog's own flag and the scan's atomic flag. The flag is stored atomically
// because a worker thread reads it.
void CProgressDialog::StopRunning()
{
    running_ = false;
    if (control_ != nullptr)
        control_->running.store(false);
}

void CProgressDialog::reject()
{
    StopRunning();
    QDialog::reject();
}

std::function<void()> CProgressDialog::StepCallback()
{
    auto pending = std::make_shared<std::atomic<int>>(0);
    CProgressDialog* dialog = this;
    return [pending, dialog] {
        // fetch_add returns the earlier count, so only the call that finds zero posts. For
        // example, three calls before the main thread runs the post leave pending at 3.
        // exchange(0) then runs StepIt three times, and the next call posts again.
        if (pending->fetch_add(1) != 0)
            return; // a queued call is on its way and will take this step too
        QMetaObject::invokeMethod(dialog, [pending, dialog] {
            for (int n = pending->exchange(0); n > 0; --n)
                dialog->StepIt();
        }, Qt::QueuedConnection);
    };
}
