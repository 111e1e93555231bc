// The text preview window: a found file's bytes shown as plain text that cannot be edited or
// selected. Modeless; reopens where it was last closed.
#pragma once

#include "app/preview/PreviewWindow.h"

#include <QByteArrayView>
#include <QString>

class QPlainTextEdit;

class CPreviewDlg : public PreviewWindow {
    Q_OBJECT
public:
    static constexpr int IDD = 150;
    static constexpr int IDC_TEXT = 1030;

    explicit CPreviewDlg(QWidget* parent = nullptr);

    // The text is the bytes before the first zero byte (see PreviewText.h); `cutAfterBytes` is the
    // preview's bound when the file was read only that far, else 0. The name is kept up to 258
    // characters. Called before Create.
    void SetContent(QByteArrayView bytes, const QString& name, qint64 cutAfterBytes = 0);

    const QString& text() const { return text_; }
    qint64 byteCount() const { return byteCount_; }
    const QString& fileName() const { return fileName_; }
    QPlainTextEdit* textControl() const { return edit_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog() override;

    QString text_;
    qint64 byteCount_ = 0;
    QString fileName_;
    QPlainTextEdit* edit_ = nullptr;
};
