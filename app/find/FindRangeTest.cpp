// Size, identifier and date tests of the find engine.
#include "app/find/FindRangeTest.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <utility>

namespace {

constexpr int64_t kFileTimeTicksPerSecond = 10'000'000;
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;
constexpr int64_t kSecondsPerDay = 86'400;

bool passesSize(const FindMarkSettings& c, const FileNode& node)
{
    if (c.sizeFromEnabled && std::cmp_less(node.size, SizeBoundBytes(c.sizeFrom, c.sizeFromUnit)))
        return false;
    if (c.sizeUpToEnabled && std::cmp_greater(node.size, SizeBoundBytes(c.sizeUpTo, c.sizeUpToUnit)))
        return false;
    return true;
}

bool passesId(const FindMarkSettings& c, const FileNode& node)
{
    return !c.fileIdEnabled || std::cmp_equal(node.id, c.fileId);
}

// The FILETIME's seconds since 1970 as if it were a UTC instant; 0 for a zero FILETIME.
TimeValue instantOf(FileTime fileTime)
{
    if (fileTime == 0)
        return 0;
    return static_cast<int64_t>(fileTime / kFileTimeTicksPerSecond) - kSecondsFrom1601To1970;
}

FileTime nodeTime(const FindMarkSettings& c, const FileNode& node)
{
    switch (c.dateKind) {
    case FindMarkSettings::Modified: return node.modified();
    case FindMarkSettings::Created: return node.created();
    default: return node.accessed();
    }
}

// Day 1 of the month `months` before now's month, 00:00:00 local time.
TimeValue startOfMonthsAgo(TimeValue now, int months)
{
    const QDate today = QDateTime::fromSecsSinceEpoch(now).date();
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-months);
    return first.startOfDay().toSecsSinceEpoch();
}

bool passesDate(const FindMarkSettings& c, const FileNode& node, TimeValue now, NodeTimes times)
{
    if (!c.dateEnabled)
        return true;
    const TimeValue when = FileTimeToTimeValue(nodeTime(c, node), times);
    switch (c.dateRange) {
    case FindMarkSettings::LastDays:
        return now - static_cast<int64_t>(c.days) * kSecondsPerDay <= when && when <= now;
    case FindMarkSettings::LastMonths:
        return startOfMonthsAgo(now, c.months) <= when && when <= now;
    default: {
        // Whole days as the result list shows them: the date of the node's calendar fields
        // against the dates picked, so "today to today" takes all of today.
        const QDate day = QDateTime::fromSecsSinceEpoch(instantOf(nodeTime(c, node)), QTimeZone::utc()).date();
        const QDate from = QDateTime::fromSecsSinceEpoch(c.dateFrom).date();
        const QDate to = QDateTime::fromSecsSinceEpoch(c.dateTo).date();
        return from <= day && day <= to;
    }
    }
}

} // namespace

TimeValue FileTimeToTimeValue(FileTime fileTime, NodeTimes times)
{
    const TimeValue instant = instantOf(fileTime);
    if (fileTime == 0 || times == NodeTimes::UtcInstants)
        return instant;
    const QDateTime fields = QDateTime::fromSecsSinceEpoch(instant, QTimeZone::utc());
    return QDateTime(fields.date(), fields.time(), Qt::LocalTime).toSecsSinceEpoch();
}

bool MatchSizeIdDate(const FindMarkSettings& criteria, const FileNode& node, TimeValue now, NodeTimes times)
{
    return passesSize(criteria, node) && passesId(criteria, node) && passesDate(criteria, node, now, times);
}
