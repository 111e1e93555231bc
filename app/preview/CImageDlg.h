// The picture preview window: a found picture decoded by its format number and shown from the
// window's top-left corner, shrunk to fit when it is larger than the window. Modeless; reopens
// where it was last closed.
#pragma once

#include "app/picturedecoder/DecodedPicture.h"
#include "app/preview/PreviewWindow.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class PictureDecodeJob;
class QLabel;

class CImageDlg : public PreviewWindow {
    Q_OBJECT
public:
    static constexpr int IDD = 140;
    static constexpr int IDC_PICTURE = 1012;

    explicit CImageDlg(QWidget* parent = nullptr);

    // Keeps its own reference to the bytes (the caller may drop or reuse its buffer), a copy of
    // the name up to 258 characters and the format number, and starts decoding them in the
    // picture decoder program; the window says that it decodes until the decoder has answered,
    // then shows the picture, or why not. Called before Create.
    void SetImage(const QByteArray& bytes, const QString& name, int format);

    // The size a picture is shown at in a client area: shrunk by the larger of the two ratios,
    // never enlarged.
    static QSize FitPicture(QSize picture, QSize client);

    const QString& fileName() const { return fileName_; }
    int format() const { return format_; }
    QSize shownSize() const { return shown_.size(); }
    const QImage& shownImage() const { return shown_; }
    // Empty while a picture is shown or being decoded; otherwise the text the window shows in its
    // place: why the picture cannot be shown and, for a decoder that did not end by itself, how
    // it ended.
    const QString& failureText() const { return failure_; }
    QLabel* pictureControl() const { return picture_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog() override;
    void OnDestroy() override;
    void DrawImage();
    void OnDecoded(const preview::DecodedPicture& picture);

    QByteArray bytes_;
    QString fileName_;
    int format_ = 0;
    PictureDecodeJob* decoder_ = nullptr;
    QImage image_;    // decoded once per SetImage; null while decoding and when it cannot be shown
    QImage shown_;    // the picture as last drawn, at its fitted size
    QString failure_;
    bool decoding_ = false;
    QLabel* picture_ = nullptr;
};
