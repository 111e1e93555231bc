// Recovery progress dialog: template texts, the copied bytes and elapsed time, and the start of
// the work once the window is on the screen.
#include "app/dialogs/CSaveDataDlg.h"

#include <QLabel>
#include <QLocale>

#include <utility>

namespace {

constexpr int kElapsedTickMs = 1000;
constexpr int kUnpaintedStartMs = 1000;

// The template's places, in dialog units; the value texts take the rest of the dialog's width.
struct TemplateText {
    const char* text;
    int x;
    int y;
};
constexpr TemplateText kCopiedCaption{"Coping:", 8, 38};
constexpr TemplateText kElapsedCaption{"Elapsed Time:", 8, 56};
constexpr int kValueX = 83;
constexpr int kRightMargin = 7;

QString elapsedText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

CSaveDataDlg::CSaveDataDlg(QWidget* parent)
    : ProgressDialogBase(kBarId, QSize(290, 78), QRect(7, 15, 275, 14), parent)
{
    setObjectName(QStringLiteral("saveProgress"));
    setWindowTitle(QStringLiteral("Recovery"));
    for (const TemplateText& t : {kCopiedCaption, kElapsedCaption}) {
        auto* label = new QLabel(QString::fromLatin1(t.text), this);
        label->setProperty("dialogUnits", QPoint(t.x, t.y));
    }
    copied_ = new QLabel(this);
    copied_->setObjectName(QStringLiteral("copiedBytes"));
    copied_->setProperty("dialogUnits", QPoint(kValueX, kCopiedCaption.y));
    elapsed_ = new QLabel(this);
    elapsed_->setObjectName(QStringLiteral("elapsedTime"));
    elapsed_->setProperty("dialogUnits", QPoint(kValueX, kElapsedCaption.y));

    elapsedTicker_.setInterval(kElapsedTickMs);
    connect(&elapsedTicker_, &QTimer::timeout, this, &CSaveDataDlg::ShowElapsed);
    startFallback_.setSingleShot(true);
    startFallback_.setInterval(kUnpaintedStartMs);
    connect(&startFallback_, &QTimer::timeout, this, &CSaveDataDlg::RunPendingStart);
}

void CSaveDataDlg::onCreate()
{
    clock_.start();
    ShowCopiedBytes(0);
    elapsedTicker_.start();
    const int valueRight = toPixels(QRect(0, 0, 290 - kRightMargin, 0)).width();
    for (QLabel* label : findChildren<QLabel*>()) {
        const QPoint du = label->property("dialogUnits").toPoint();
        label->adjustSize();
        label->move(toPixels(QRect(du, QSize(0, 0))).topLeft());
        // The values change as the copy goes on: they keep the width up to the dialog's edge.
        if (label == copied_ || label == elapsed_)
            label->resize(valueRight - label->x(), label->height());
    }
    // Opened at the same corner as the scan dialog, over the main window, rather than at the
    // screen's top-left corner.
    move(cornerX(), cornerY());
}

void CSaveDataDlg::ShowCopiedBytes(uint64_t bytes)
{
    copied_->setText(QLocale::c().formattedDataSize(static_cast<qint64>(bytes), 1,
                                                    QLocale::DataSizeTraditionalFormat));
    ShowElapsed();
}

void CSaveDataDlg::ShowElapsed()
{
    elapsed_->setText(elapsedText(clock_.isValid() ? clock_.elapsed() : 0));
}

void CSaveDataDlg::RunWhenPainted(std::function<void()> start)
{
    pendingStart_ = std::move(start);
    startFallback_.start();
}

void CSaveDataDlg::DropPendingStart()
{
    pendingStart_ = nullptr;
    startFallback_.stop();
}

void CSaveDataDlg::RunPendingStart()
{
    startFallback_.stop();
    if (auto start = std::exchange(pendingStart_, nullptr))
        start();
}

void CSaveDataDlg::paintEvent(QPaintEvent* event)
{
    ProgressDialogBase::paintEvent(event);
    // The bar and texts are painted after the dialog itself, in this same pass: start the work
    // once the pass is over and on the screen.
    if (pendingStart_)
        QTimer::singleShot(0, this, &CSaveDataDlg::RunPendingStart);
}

void CSaveDataDlg::showEvent(QShowEvent* event)
{
    if (parentWidget() != nullptr)
        parentBlocked_ = std::make_unique<WindowInputBlock>(parentWidget()->window());
    ProgressDialogBase::showEvent(event);
}

void CSaveDataDlg::hideEvent(QHideEvent* event)
{
    parentBlocked_.reset();
    elapsedTicker_.stop();
    ProgressDialogBase::hideEvent(event);
}
