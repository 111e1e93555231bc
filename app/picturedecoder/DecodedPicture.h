// A decoded picture, or why there is none: what the picture decoder program reports and the
// picture window shows.
#pragma once

#include "app/picturedecoder/PictureLimits.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace preview {

// Why a picture is not shown. The decoder program ends with the numbers below 64 as its exit
// code; the others are what its caller sees of a decoder that did not end by itself.
enum class PictureFailure : int {
    None = 0,
    Damaged = 2,        // the decoder read the bytes and refused them: not a picture of the format
    FormatNotShown = 3, // no decoder for the format on this system
    Enhanced = 4,       // an enhanced metafile (EMF)
    TooLarge = 5,       // more pixels than the decoder may hold
    MemoryLimit = 6,    // the decoder ran out of its address space
    TimeLimit = 100,    // the caller stopped a decoder that ran past its wall-clock limit
    CpuLimit = 101,     // the kernel stopped the decoder at its CPU time limit
    DecoderFailed = 102, // the decoder crashed, could not start, or wrote no picture
};

// A text of the picture window: English words with %1 and %2 where numbers, the decoder's path
// and the system's error text go, kept apart so that the window can say the words in the
// interface language.
struct PictureText {
    QString words;         // "The decoder ended on signal %1 (%2)."
    QStringList arguments; // at most two

    bool isEmpty() const { return words.isEmpty(); }
    // `translated` (the words or their translation) with the arguments in place.
    QString filledIn(const QString& translated) const
    {
        switch (arguments.size()) {
        case 0: return translated;
        case 1: return translated.arg(arguments[0]);
        default: return translated.arg(arguments[0], arguments[1]);
        }
    }
    QString english() const { return filledIn(words); }
    bool operator==(const PictureText&) const = default;
};

struct DecodedPicture {
    QImage image;                                    // null when the picture cannot be shown
    PictureFailure failure = PictureFailure::None;
    PictureText text;   // pictureFailureText(failure): what the window says first
    PictureText detail; // for a decoder that did not end by itself: how it ended
};

// What the picture window shows in place of a picture; empty for None.
inline PictureText pictureFailureText(PictureFailure failure)
{
    switch (failure) {
    case PictureFailure::None: return {};
    case PictureFailure::Damaged:
        return {QStringLiteral("The picture cannot be shown: its data is damaged or not in this format."), {}};
    case PictureFailure::FormatNotShown: return {QStringLiteral("Pictures of this format cannot be shown."), {}};
    case PictureFailure::Enhanced: return {QStringLiteral("Enhanced metafiles (EMF) cannot be shown."), {}};
    case PictureFailure::TooLarge:
        return {QStringLiteral("The picture is too large to be shown: the preview decodes pictures of up to %1 "
                               "megapixels."),
                {QString::number(kMaxPicturePixels / 1'000'000)}};
    case PictureFailure::MemoryLimit:
        return {QStringLiteral("The picture cannot be shown: decoding it needed more memory than the preview allows."), {}};
    case PictureFailure::TimeLimit:
        return {QStringLiteral("The picture cannot be shown: it took too long to decode."), {}};
    case PictureFailure::CpuLimit:
        return {QStringLiteral("The picture cannot be shown: decoding it needed more processor time than the "
                               "preview allows."),
                {}};
    case PictureFailure::DecoderFailed:
        return {QStringLiteral("The picture cannot be shown: the picture decoder failed."), {}};
    }
    return {};
}

inline DecodedPicture failedPicture(PictureFailure failure, const PictureText& detail = {})
{
    return {{}, failure, pictureFailureText(failure), detail};
}

} // namespace preview
