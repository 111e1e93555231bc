// Shrinking by areas: every source pixel falls into exactly one handed pixel (source column x
// into handed column x * handed width / source width, rows alike), and each handed pixel is the
// average of the pixels that fell into it.
#include "app/picturedecoder/RowShrinker.h"

namespace preview {
namespace {

// The handed index of source index `at` of `sourceCount`, shrunk to `handedCount`.
int handedIndex(int at, int sourceCount, int handedCount)
{
    return static_cast<int>(static_cast<int64_t>(at) * handedCount / sourceCount);
}

// `numerator` / `divisor` rounded half up, exactly; `inverse` is 1.0 / `divisor`. A division for
// each channel of each handed pixel costs more than the rest of the shrinking together, so the
// quotient comes from the inverse and is corrected by at most one.
int roundedQuotient(uint64_t numerator, uint64_t divisor, double inverse)
{
    const uint64_t target = numerator + divisor / 2; // the answer is target / divisor, rounded down
    uint64_t quotient = static_cast<uint64_t>(static_cast<double>(target) * inverse);
    if (quotient * divisor > target)
        --quotient;
    else if ((quotient + 1) * divisor <= target)
        ++quotient;
    return static_cast<int>(quotient);
}

} // namespace

RowShrinker::RowShrinker(QSize source, QSize handed) : source_(source)
{
    if (handed.isEmpty() || handed.width() > source.width() || handed.height() > source.height())
        return;
    handed_ = QImage(handed, QImage::Format_ARGB32);
    if (handed_.isNull())
        return;
    row_.resize(static_cast<size_t>(handed.width()));
    columnWidths_.assign(static_cast<size_t>(handed.width()), 0);
    for (int x = 0; x < source.width(); ++x)
        ++columnWidths_[static_cast<size_t>(handedIndex(x, source.width(), handed.width()))];
}

void RowShrinker::addRow(const uint8_t* rgba)
{
    if (handed_.isNull() || sourceRow_ >= source_.height())
        return;
    for (size_t column = 0; column < row_.size(); ++column) {
        Sums& sums = row_[column];
        for (uint32_t n = columnWidths_[column]; n > 0; --n, rgba += 4) {
            const uint32_t alpha = rgba[3];
            sums.alpha += alpha;
            sums.red += rgba[0] * alpha;
            sums.green += rgba[1] * alpha;
            sums.blue += rgba[2] * alpha;
        }
    }
    ++rowsInHandedRow_;
    ++sourceRow_;
    if (sourceRow_ == source_.height() || handedIndex(sourceRow_, source_.height(), handed_.height()) != handedRow_)
        finishHandedRow();
}

void RowShrinker::finishHandedRow()
{
    auto* out = reinterpret_cast<QRgb*>(handed_.scanLine(handedRow_));
    for (size_t x = 0; x < row_.size(); ++x) {
        Sums& sums = row_[x];
        const uint64_t pixels = static_cast<uint64_t>(columnWidths_[x]) * static_cast<uint64_t>(rowsInHandedRow_);
        int red = 0, green = 0, blue = 0, alpha = 0;
        if (sums.alpha != 0) {
            const double inverse = 1.0 / static_cast<double>(sums.alpha);
            red = roundedQuotient(sums.red, sums.alpha, inverse);
            green = roundedQuotient(sums.green, sums.alpha, inverse);
            blue = roundedQuotient(sums.blue, sums.alpha, inverse);
            alpha = roundedQuotient(sums.alpha, pixels, 1.0 / static_cast<double>(pixels));
        }
        out[x] = qRgba(red, green, blue, alpha);
        sums = {};
    }
    rowsInHandedRow_ = 0;
    ++handedRow_;
}

QImage RowShrinker::take()
{
    if (sourceRow_ < source_.height())
        return {};
    return std::move(handed_);
}

} // namespace preview
