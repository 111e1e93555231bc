// The picture preview window.
#include "app/CImageDlg.h"

#include "app/ImageDecoders.h"
#include "app/DialogUnits.h"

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
}

void CImageDlg::SetImage(const QByteArray& bytes, const QString& name, int format)
{
    bytes_ = bytes;
    fileName_ = name.left(kMaxNameLength);
    format_ = format;
    // Decoded here, not on every drawing; a picture that does not decode leaves no earlier
    // picture behind to be shown under the new name.
    const preview::DecodedPicture decoded = preview::DecodePicture(bytes_, format_);
    image_ = decoded.image;
    failure_ = decoded.failure;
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
        shown_ = QImage();
        picture_->setPixmap(QPixmap());
        picture_->setText(failure_);
        picture_->setGeometry(dialogRect(*this, 0, 0, 316, 214));
        return;
    }
    const QSize fitted = FitPicture(image_.size(), size());
    if (fitted.isEmpty()) { // a thin picture in a small window shrinks to nothing
        shown_ = QImage();
        picture_->clear();
        return;
    }
    if (shown_.size() != fitted)
        shown_ = fitted == image_.size() ? image_ : image_.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture_->setPixmap(QPixmap::fromImage(shown_));
    const int frame = picture_->frameWidth();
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
