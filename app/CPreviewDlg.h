// The text preview window: a found file's bytes shown as plain text that cannot be edited or
// selected. Modeless; reopens where it was last closed.
#pragma once

#include <QByteArrayView>
#include <QDialog>
#include <QRect>
#include <QString>

class QPlainTextEdit;

class CPreviewDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 150;
    static constexpr int IDC_TEXT = 1030;
    static constexpr int SW_SHOWNORMAL = 1;

    explicit CPreviewDlg(QWidget* parent = nullptr);

    // The text is the bytes before the first zero byte, converted from the ANSI code page;
    // the name is kept up to 258 characters. Called before Create.
    void SetContent(QByteArrayView bytes, const QString& name);
    // Makes the window anew (template size, or the rectangle it was closed with) with `parent`
    // as its owner; DestroyWindow closes it and keeps its rectangle.
    void Create(QWidget* parent);
    void DestroyWindow();
    void ShowWindow(int command);

    bool IsCreated() const { return created_; }
    const QString& text() const { return text_; }
    qint64 byteCount() const { return byteCount_; }
    const QString& fileName() const { return fileName_; }
    QPlainTextEdit* textControl() const { return edit_; }
    QRect savedRect() const { return {savedLeft_, savedTop_, savedWidth_, savedHeight_}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void OnDestroy();

    QString text_;
    qint64 byteCount_ = 0;
    QString fileName_;
    int savedLeft_ = 0, savedTop_ = 0, savedWidth_ = 0, savedHeight_ = 0;
    QPlainTextEdit* edit_ = nullptr;
    bool created_ = false;
};
