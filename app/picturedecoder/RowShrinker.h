// Builds the picture a decoder hands over from the source picture's rows as a reader gives them,
// one at a time from the top: a picture larger than the hand-over bounds (PictureLimits.h) is
// shrunk while it is read, so that its full size is never held.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

namespace preview {

class RowShrinker {
public:
    // Allocates the handed picture of `handed` pixels (no larger than `source` either way) for a
    // source of `source` pixels; isNull() when it cannot.
    RowShrinker(QSize source, QSize handed);

    bool isNull() const { return handed_.isNull(); }

    // One row of the source, `source.width()` pixels of red, green, blue and alpha, 8 bits each,
    // alpha not premultiplied. Rows beyond the source's height are ignored.
    void addRow(const uint8_t* rgba);

    // The handed picture (Format_ARGB32), once every row was added; null before.
    QImage take();

private:
    void finishHandedRow();

    // Sums over the source pixels that fall into one handed pixel of the row being built. The
    // colours are weighted by alpha, so that a transparent pixel gives none of its colour.
    struct Sums {
        uint64_t alpha = 0;
        uint64_t red = 0;
        uint64_t green = 0;
        uint64_t blue = 0;
    };

    QSize source_;
    QImage handed_;
    std::vector<Sums> row_;
    std::vector<uint32_t> columnWidths_; // source columns of each handed column
    int sourceRow_ = 0;
    int handedRow_ = 0;
    int rowsInHandedRow_ = 0;
};

} // namespace preview
