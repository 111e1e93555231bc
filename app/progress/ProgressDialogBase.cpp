// Progress dialog twins: geometry and bar.
#include "app/progress/ProgressDialogBase.h"

#include "app/mainwindow/DialogUnits.h"
#include "app/progress/ScanRunner.h"

#include <QProgressBar>

namespace {

// The corner is moved by half the excess of the given area over the dialog's own 426 x 68.
constexpr int kDialogWidth = 426;
constexpr int kDialogHeight = 68;
// A maximum of 100 with a step of 2 gives the bar its 50 steps.
constexpr int kBarMaximum = 100;
constexpr int kBarStep = 2;

} // namespace

ProgressDialogBase::ProgressDialogBase(int barId, QSize templateSize, QRect barRect, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      bar_(new QProgressBar(this)), templateSize_(templateSize), barRect_(barRect)
{
    setFont(dialogTemplateFont());
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setProperty("controlId", barId);
    bar_->setRange(0, kBarMaximum);
    bar_->setTextVisible(false);
    bar_->setValue(0);
}

QRect ProgressDialogBase::toPixels(QRect du) const
{
    return dialogUnitsToPixels(du, dialogBaseUnits(font()));
}

void ProgressDialogBase::Prepare(int x, int y, int w, int h)
{
    // Example: x 0 and w 1000 give 0 + (1000 - 426) / 2 = 287; an area no wider than 426 keeps x
    // unchanged.
    x_ = w > kDialogWidth ? x + (w - kDialogWidth) / 2 : x;
    y_ = h > kDialogHeight ? y + (h - kDialogHeight) / 2 : y;
}

void ProgressDialogBase::DestroyWindow()
{
    if (!hasWindow_)
        return;
    hide();
    hasWindow_ = false;
}

void ProgressDialogBase::Create()
{
    // The size is fixed at each Create from the template size in dialog units, so it follows the
    // current font.
    setFixedSize(toPixels(QRect(QPoint(0, 0), templateSize_)).size());
    bar_->setGeometry(toPixels(barRect_));
    bar_->setValue(0);
    hasWindow_ = true;
    onCreate();
}

void ProgressDialogBase::Reset(const QString& title)
{
    // Reset and StepIt do nothing before Create or after DestroyWindow.
    if (!hasWindow_)
        return;
    setWindowTitle(title);
    bar_->setValue(0);
}

void ProgressDialogBase::StepIt()
{
    if (!hasWindow_)
        return;
    const int next = bar_->value() + kBarStep;
    // The bar wraps instead of stopping: from 100, the next value would be 102, so it goes back to
    // 2.
    bar_->setValue(next > kBarMaximum ? kBarStep : next);
}

void ProgressDialogBase::FollowSteps(const ScanRunner& runner)
{
    // The runner gathers the steps that came faster than the main thread took them into one call.
    connect(&runner, &ScanRunner::progressStepped, this, [this](int steps) {
        // Each gathered step is applied separately, so the wrapping works the same as for single
        // calls.
        for (int i = 0; i < steps; ++i)
            StepIt();
    });
}

void ProgressDialogBase::Begin(int x, int y, int w, int h, const QString& title)
{
    // Prepare runs before Create so that onCreate can place the window at the new corner; the
    // dialog is then reset and stepped once after it is shown.
    Prepare(x, y, w, h);
    DestroyWindow();
    Create();
    show();
    raise();
    Reset(title);
    StepIt();
}
