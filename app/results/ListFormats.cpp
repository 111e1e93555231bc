// Size, time and number texts of the result list.
#include "app/results/ListFormats.h"

namespace {

// FILETIME counts 100-nanosecond ticks from 1601-01-01; Unix time starts 11644473600 s later.
constexpr int64_t kTicksPerMillisecond = 10'000;
// Worked example: a FILETIME of 116444736000000000 ticks is 11644473600000 ms, which gives 0 ms,
// 1970-01-01 00:00:00 UTC.
constexpr int64_t kUnixEpochMilliseconds = 11'644'473'600'000;

} // namespace

QString FormatSizeKb(uint64_t sizeBytes)
{
    uint64_t kb = sizeBytes / 1024;
    // A nonzero size under 1024 bytes shows as 1 KB, not 0 KB; 2047 bytes still shows 1 KB.
    if (sizeBytes > 0 && kb == 0)
        kb = 1;
    return QString::number(kb) + QStringLiteral(" KB");
}

std::optional<QDateTime> FileTimeToUtc(FileTime time)
{
    const auto ticks = static_cast<int64_t>(time);
    if (ticks < 0)
        return std::nullopt;
    // Integer division drops sub-millisecond ticks, so 9999 ticks count as 0 ms.
    const int64_t ms = ticks / kTicksPerMillisecond - kUnixEpochMilliseconds;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QString FormatListDate(const QDateTime& utc)
{
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("%02d.%02d.%02d %02d:%02d:%02d", d.year(), d.month(), d.day(),
                             t.hour(), t.minute(), t.second());
}

QString FormatListTime(FileTime time)
{
    // A zero or negative time is rejected before the dereference, and FileTimeToUtc returns none
    // only for negative ticks.
    if (static_cast<int64_t>(time) <= 0)
        return {};
    return FormatListDate(*FileTimeToUtc(time));
}

QString FormatDecimal(uint64_t value) { return QString::number(value); }
