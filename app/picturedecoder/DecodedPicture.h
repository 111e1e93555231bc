// A decoded picture, or why there is none: what the picture decoder program reports and the
// picture window shows.
#pragma once

#include <QImage>
#include <QString>

namespace preview {

// Why a picture is not shown. The numbers are also the decoder program's exit codes.
enum class PictureFailure : int {
    None = 0,
    Damaged = 2,        // the bytes are not a picture of the format, or the decoder was stopped
    FormatNotShown = 3, // no decoder for the format on this system
    Enhanced = 4,       // an enhanced metafile (EMF)
};

struct DecodedPicture {
    QImage image;                                    // null when the picture cannot be shown
    PictureFailure failure = PictureFailure::None;
    QString text;   // pictureFailureText(failure): what the window says
    QString detail; // for a stopped decoder: how it ended ("the decoder ended on signal 11")
};

// The text the picture window shows in place of a picture; empty for None.
inline QString pictureFailureText(PictureFailure failure)
{
    switch (failure) {
    case PictureFailure::None: return {};
    case PictureFailure::Damaged:
        return QStringLiteral("The picture cannot be shown: its data is damaged or not in this format.");
    case PictureFailure::FormatNotShown: return QStringLiteral("Pictures of this format cannot be shown.");
    case PictureFailure::Enhanced: return QStringLiteral("Enhanced metafiles (EMF) cannot be shown.");
    }
    return {};
}

inline DecodedPicture failedPicture(PictureFailure failure, const QString& detail = {})
{
    return {{}, failure, pictureFailureText(failure), detail};
}

} // namespace preview
