// The picture preview window.
#include "app/preview/CImageDlg.h"

#include "app/language/Translate.h"
#include "app/mainwindow/DialogUnits.h"
#include "app/preview/PictureDecodeJob.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

CImageDlg::CImageDlg(QWidget* parent) : PreviewWindow(parent)
{
    picture_ = new QLabel(this);
    picture_->setObjectName(QString::number(IDC_PICTURE));
    picture_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture_->setWordWrap(true);
    decoder_ = new PictureDecodeJob(this);
    connect(decoder_, &PictureDecodeJob::finished, this, &CImageDlg::OnDecoded);
}

void CImageDlg::SetImage(const QByteArray& bytes, const QString& name, int format)
{
    bytes_ = bytes;
    fileName_ = name.left(kMaxNameLength);
    format_ = format;
    // Decoded once, not on every drawing; no earlier picture is left behind to be shown under the
    // new name while this one is decoded or when it does not decode.
    image_ = QImage();
    failure_.clear();
    shown_ = QImage();
    decoding_ = true;
    decoder_->start(bytes_, format_);
    if (IsCreated())
        DrawImage();
}

void CImageDlg::OnDecoded(const preview::DecodedPicture& picture)
{
    decoding_ = false;
    image_ = picture.image;
    // The reason and how the decoder ended, both in the interface language.
    failure_ = picture.text.filledIn(Translate(picture.text.words));
    if (!picture.detail.isEmpty())
        failure_ += u'\n' + picture.detail.filledIn(Translate(picture.detail.words));
    shown_ = QImage();
    if (IsCreated())
        DrawImage();
}

void CImageDlg::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Image preview"));
    resize(dialogRect(*this, 0, 0, 334, 254).size());
    picture_->setGeometry(dialogRect(*this, 0, 0, 316, 214));
    RestoreSavedRect();
    DrawImage();
}

void CImageDlg::OnDestroy()
{
    decoder_->cancel();
    decoding_ = false;
    picture_->clear();
    shown_ = QImage();
}

QSize CImageDlg::FitPicture(QSize picture, QSize client)
{
    const int w = picture.width(), h = picture.height();
    const int W = client.width(), H = client.height();
    if (W >= w && H >= h)
        return picture;
    if (W <= 0 || H <= 0)
        return picture;
    // Single-precision ratios, as the arithmetic has always been: 1200/500 held as a float is a
    // little above 2.4, so a 1600 x 1200 picture in 800 x 500 is shown 499 high, not 500.
    const float rw = static_cast<float>(w) / static_cast<float>(W);
    const float rh = static_cast<float>(h) / static_cast<float>(H);
    const float r = rw < rh ? rh : rw;
    return {static_cast<int>(static_cast<float>(w) / r), static_cast<int>(static_cast<float>(h) / r)};
}

void CImageDlg::DrawImage()
{
    setWindowTitle(fileName_);
    if (image_.isNull()) {
        // The whole client area, so that the text wraps to a narrow window instead of being cut.
        shown_ = QImage();
        picture_->setPixmap(QPixmap());
        picture_->setText(decoding_ ? Translate(QStringLiteral("Decoding the picture...")) : failure_);
        picture_->setGeometry(rect());
        return;
    }
    // The picture is fitted inside the control's sunken frame, so that the frame stays whole
    // when the picture fills the window.
    const int frame = picture_->frameWidth();
    const QSize fitted = FitPicture(image_.size(), size() - QSize(2 * frame, 2 * frame));
    if (fitted.isEmpty()) { // a thin picture in a small window shrinks to nothing
        shown_ = QImage();
        picture_->clear();
        return;
    }
    if (shown_.size() != fitted)
        shown_ = fitted == image_.size() ? image_ : image_.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture_->setPixmap(QPixmap::fromImage(shown_));
    picture_->setGeometry(0, 0, fitted.width() + 2 * frame, fitted.height() + 2 * frame);
}

void CImageDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (IsCreated())
        DrawImage();
}

void CImageDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (IsCreated())
        DrawImage();
}
