// What the scan and recovery progress dialogs share: a bar of 50 steps (range 0 to 100, step 2)
// that follows the steps of a runner's job, the corner that Prepare computes, and a window that
// each operation creates anew and hides at its end. Main thread only.
#pragma once

#include <QDialog>

class QProgressBar;
class ScanRunner;

class ProgressDialogBase : public QDialog {
    Q_OBJECT
public:
    // Computes the corner from the drive tree's screen corner (x, y) and the main dialog's client
    // size (w, h): half the excess over 426 x 68 pixels, when there is one.
    void Prepare(int x, int y, int w, int h);
    // Hides the window the previous operation left; nothing the first time.
    void DestroyWindow();
    // Makes the window anew at its template size. Call Prepare first: the scan dialog opens at
    // the corner Prepare computed.
    void Create();
    // Sets the title, the bar to 0 and the step to 2. Nothing without a window.
    void Reset(const QString& title);
    // Advances the bar by one step; past the end it starts over. Nothing without a window.
    void StepIt();
    // From now on every progress step of `runner`'s jobs advances the bar, on the main thread.
    void FollowSteps(const ScanRunner& runner);

    // Prepare, DestroyWindow, Create, show, Reset(title) and one StepIt: the start of every
    // operation.
    void Begin(int x, int y, int w, int h, const QString& title);

    int cornerX() const { return x_; }
    int cornerY() const { return y_; }
    QProgressBar* bar() const { return bar_; }

protected:
    // `templateSize` and the bar's place are in dialog units.
    ProgressDialogBase(int barId, QSize templateSize, QRect barRect, QWidget* parent);
    // The template's geometry in pixels for this dialog's font.
    QRect toPixels(QRect dialogUnits) const;
    virtual void onCreate() {}

private:
    QProgressBar* bar_;
    QSize templateSize_;
    QRect barRect_;
    int x_ = 0;
    int y_ = 0;
    bool hasWindow_ = false;
};
