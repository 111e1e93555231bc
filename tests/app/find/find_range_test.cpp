// Size, identifier and date tests of the find engine, in a fixed time zone and at a fixed now.
#include "app/find/FindRangeTest.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

// Turns Unix seconds into FILETIME ticks: 11,644,473,600 is the number of seconds from 1601-01-01
// to 1970-01-01, and each second is 10,000,000 ticks of 100 ns. So 0 seconds becomes
// 116,444,736,000,000,000.
FileTime fileTimeOf(TimeValue seconds) { return static_cast<FileTime>(seconds + 11'644'473'600LL) * 10'000'000ULL; }

// Parses an ISO 8601 text into seconds since 1970. Every text in these tests ends in Z, so the
// result is the UTC instant whatever TZ holds.
TimeValue utc(const char* iso) { return QDateTime::fromString(iso, Qt::ISODate).toSecsSinceEpoch(); }

// Sets TZ for its lifetime.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        // The old value is copied into savedTz_ before setenv runs, since the pointer getenv
        // returned may not survive a later setenv.
        const char* old = std::getenv("TZ");
        savedTz_ = old != nullptr ? old : "";
        // hadTz_ keeps an unset TZ apart from one set to an empty string, so the destructor can
        // put back either state.
        hadTz_ = old != nullptr;
        setenv("TZ", zone, 1);
        // tzset makes the C library reread TZ, so local-time conversions use the new zone from
        // here on.
        tzset();
    }
    // Restores TZ as it was found and calls tzset again, so later tests see the original zone.
    ~ZoneScope()
    {
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string savedTz_;
    bool hadTz_ = false;
};

// Berlin: UTC+1 in winter, so local midnight is 23:00 UTC the day before.
class FindRange : public ::testing::Test {
    // Constructed before each test body and destroyed after it, so every FindRange test runs in
    // Berlin time.
    ZoneScope berlin_{"Europe/Berlin"};
};

// One table row: criteria ticks and fills the settings, node fills the node, now is the ISO
// instant passed as the current time, and expected is the match result.
struct RangeCase {
    const char* label;
    std::function<void(FindMarkSettings&)> criteria;
    std::function<void(FileNode&)> node;
    const char* now;
    bool expected;
};

// Used through std::bind below, so each case fixes its own size.
void sizeIs(FileNode& n, uint64_t size) { n.size = size; }

TEST_F(FindRange, PassesOnlyNodesInsideEveryTickedRange)
{
    // The unit argument indexes the names SizeUnitNames gives. 1 KB is 1024 bytes, 10 MB is
    // 10,485,760 bytes, and unit 5 is 2^50 bytes.
    auto sizeFrom = [](int count, int unit) {
        return [=](FindMarkSettings& c) {
            c.sizeFromEnabled = 1;
            c.sizeFrom = count;
            c.sizeFromUnit = unit;
        };
    };
    auto sizeUpTo = [](int count, int unit) {
        return [=](FindMarkSettings& c) {
            c.sizeUpToEnabled = 1;
            c.sizeUpTo = count;
            c.sizeUpToUnit = unit;
        };
    };
    auto fileId = [](int id) {
        return [=](FindMarkSettings& c) {
            c.fileIdEnabled = 1;
            c.fileId = id;
        };
    };
    // kind picks which of the node's times is tested; it is Modified unless a case says otherwise.
    auto lastDays = [](int days, int kind = FindMarkSettings::Modified) {
        return [=](FindMarkSettings& c) {
            c.dateEnabled = 1;
            c.dateKind = kind;
            c.dateRange = FindMarkSettings::LastDays;
            c.days = days;
        };
    };
    // LastMonths counts calendar months in local time. In March, 1 month starts at local midnight
    // of 1 February, which in Berlin (UTC+1) is 2026-01-31T23:00:00Z.
    auto lastMonths = [](int months) {
        return [=](FindMarkSettings& c) {
            c.dateEnabled = 1;
            c.dateKind = FindMarkSettings::Modified;
            c.dateRange = FindMarkSettings::LastMonths;
            c.months = months;
        };
    };
    // Takes the UTC instants of the two texts. The cases below show both ends widened to whole
    // days, with the day edges at UTC midnight, not Berlin's: 2026-03-14T23:59:59Z is already 15
    // March in Berlin yet fails.
    auto between = [](const char* from, const char* to) {
        return [=](FindMarkSettings& c) {
            c.dateEnabled = 1;
            c.dateKind = FindMarkSettings::Modified;
            c.dateRange = FindMarkSettings::Between;
            c.dateFrom = utc(from);
            c.dateTo = utc(to);
        };
    };
    // Each setter fills only the named time, leaving the node's other times as constructed.
    auto modified = [](const char* when) { return [=](FileNode& n) { n.setModified(fileTimeOf(utc(when))); }; };
    auto created = [](const char* when) { return [=](FileNode& n) { n.setCreated(fileTimeOf(utc(when))); }; };
    // 11:00 UTC, 12:00 in Berlin. Last 1 day reaches back 86,400 seconds: 11:00:01 on the 14th
    // passes, while 10:59:59 on the 14th and 11:00:01 on the 15th both fail. A node with no time
    // set, or only the other time set, fails.
    const char* now = "2026-03-15T11:00:00Z";
    using namespace std::placeholders;
    // Size bounds include their ends: from 1 KB takes 1024 bytes but not 1023, and up to 10 MB
    // takes 10,485,760 but not one byte more. Bounds past 64 bits clamp: 2^30 EB is 2^80 bytes,
    // held as INT64_MAX, so INT64_MAX - 1 is below it. Ids compare in all 64 bits, so 2^32 + 5
    // does not match 5, and -1 does not match all ones.
    const RangeCase cases[] = {
        {"1 KB from: 1023 bytes", sizeFrom(1, 1), std::bind(sizeIs, _1, 1023), now, false},
        {"1 KB from: 1024 bytes", sizeFrom(1, 1), std::bind(sizeIs, _1, 1024), now, true},
        {"10 MB up to: exactly 10 MB", sizeUpTo(10, 2), std::bind(sizeIs, _1, 10485760), now, true},
        {"10 MB up to: one byte more", sizeUpTo(10, 2), std::bind(sizeIs, _1, 10485761), now, false},
        {"4 GB from: a 5 GiB file keeps its size", sizeFrom(4, 3), std::bind(sizeIs, _1, 5ULL << 30), now, true},
        {"1 EB is 1024 TB", sizeFrom(1, 5), std::bind(sizeIs, _1, (1ULL << 50) - 1), now, false},
        {"a bound beyond 64 bits stays the largest", sizeFrom(1 << 30, 5), std::bind(sizeIs, _1, (~0ULL >> 1) - 1),
         now, false},
        {"an upper bound beyond 64 bits takes everything", sizeUpTo(1 << 30, 5),
         std::bind(sizeIs, _1, ~0ULL >> 1), now, true},
        {"a negative lower bound takes everything", sizeFrom(-1, 4), std::bind(sizeIs, _1, 0), now, true},
        {"id equal", fileId(5), [](FileNode& n) { n.id = 5; }, now, true},
        {"id differs", fileId(5), [](FileNode& n) { n.id = 6; }, now, false},
        {"id not truncated", fileId(5), [](FileNode& n) { n.id = (1ULL << 32) + 5; }, now, false},
        {"id -1 matches nothing", fileId(-1), [](FileNode& n) { n.id = ~0ULL; }, now, false},
        {"id 0 matches a folder's 0", fileId(0), [](FileNode& n) { n.isFolder = 1; }, now, true},
        {"last day: just inside", lastDays(1), modified("2026-03-14T11:00:01Z"), now, true},
        {"last day: just outside", lastDays(1), modified("2026-03-14T10:59:59Z"), now, false},
        {"last day: the future is outside", lastDays(1), modified("2026-03-15T11:00:01Z"), now, false},
        {"created, not modified, is tested", lastDays(1, FindMarkSettings::Created),
         created("2026-03-15T10:00:00Z"), now, true},
        {"modified is tested", lastDays(1), created("2026-03-15T10:00:00Z"), now, false},
        {"zero access time is old", lastDays(1, FindMarkSettings::LastAccessed), [](FileNode&) {}, now, false},
        {"1 month in March: from 1 February local", lastMonths(1), modified("2026-01-31T23:00:00Z"), now, true},
        {"1 month in March: before 1 February local", lastMonths(1), modified("2026-01-31T22:59:59Z"), now,
         false},
        {"3 months in February: from 1 November before", lastMonths(3), modified("2025-10-31T23:00:00Z"),
         "2026-02-10T12:00:00Z", true},
        {"3 months in February: not October", lastMonths(3), modified("2025-10-31T22:00:00Z"),
         "2026-02-10T12:00:00Z", false},
        {"between today and today: early today", between(now, now), modified("2026-03-15T00:00:01Z"), now, true},
        {"between today and today: late today", between(now, now), modified("2026-03-15T23:59:59Z"), now, true},
        {"between today and today: yesterday", between(now, now), modified("2026-03-14T23:59:59Z"), now, false},
        {"between: whole days of the range", between("2026-03-01T09:00:00Z", "2026-03-10T09:00:00Z"),
         modified("2026-03-10T20:00:00Z"), now, true},
        {"between: reversed range takes nothing", between("2026-03-10T09:00:00Z", "2026-03-01T09:00:00Z"),
         modified("2026-03-05T20:00:00Z"), now, false},
    };
    // Each case builds fresh settings and a fresh node, so nothing carries over between rows;
    // SCOPED_TRACE names the failing row.
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.label);
        FindMarkSettings criteria;
        c.criteria(criteria);
        FileNode node(QStringLiteral("n"));
        c.node(node);
        // UtcInstants reads the node's times as instants. The now text is turned into seconds per
        // case, so the February rows use their own now.
        EXPECT_EQ(MatchSizeIdDate(criteria, node, utc(c.now), NodeTimes::UtcInstants), c.expected);
    }
}

// At least the size bound would reject this node if ticked: up to 0 bytes against 2^40 bytes. The
// enabled flags stay as constructed, and the node still passes.
TEST_F(FindRange, UntickedTestsPassEverything)
{
    FindMarkSettings criteria;
    criteria.sizeUpTo = 0;
    criteria.fileId = 7;
    criteria.days = 1;
    FileNode node(QStringLiteral("n"));
    node.size = 1ULL << 40;
    EXPECT_TRUE(MatchSizeIdDate(criteria, node, utc("2026-03-15T11:00:00Z"), NodeTimes::UtcInstants));
}

// Tokyo (UTC+9, no daylight saving) at 20:00 local, 11:00 UTC. A FAT entry holds the local
// wall-clock time, which the scan keeps as the FILETIME's calendar fields; an NTFS entry holds
// the UTC instant. Both are tested as the times they stand for.
TEST(FindRangeTimes, FatTimesAreLocalWallClockNtfsTimesAreInstants)
{
    // Tokyo has no daylight saving, so every local time here is exactly 9 hours ahead of UTC.
    ZoneScope tokyo("Asia/Tokyo");
    struct Case {
        const char* label;
        NodeTimes times;
        const char* stored; // the FILETIME's calendar fields
        int lastDays;       // 0: "in the last 1 months" instead
        bool expected;
    };
    // Now is 20:00 in Tokyo. A FAT field of 19:00 is an hour ago and 21:00 is an hour ahead, while
    // the same NTFS hour ago is stored as 10:00Z. Local midnight of 1 February is stored as 00:00
    // for FAT but as 2026-01-31T15:00:00Z for NTFS.
    const Case cases[] = {
        {"FAT, an hour ago", NodeTimes::LocalWallClock, "2026-03-15T19:00:00Z", 1, true},
        {"FAT, 25 hours ago", NodeTimes::LocalWallClock, "2026-03-14T19:00:00Z", 1, false},
        {"FAT, in an hour", NodeTimes::LocalWallClock, "2026-03-15T21:00:00Z", 1, false},
        {"FAT, local midnight of 1 February", NodeTimes::LocalWallClock, "2026-02-01T00:00:00Z", 0, true},
        {"FAT, a second before it", NodeTimes::LocalWallClock, "2026-01-31T23:59:59Z", 0, false},
        {"NTFS, an hour ago", NodeTimes::UtcInstants, "2026-03-15T10:00:00Z", 1, true},
        {"NTFS, 25 hours ago", NodeTimes::UtcInstants, "2026-03-14T10:00:00Z", 1, false},
        {"NTFS, 1 February 00:00 in Tokyo", NodeTimes::UtcInstants, "2026-01-31T15:00:00Z", 0, true},
        {"NTFS, a second before it", NodeTimes::UtcInstants, "2026-01-31T14:59:59Z", 0, false},
        {"a zero time is old either way", NodeTimes::LocalWallClock, nullptr, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FindMarkSettings criteria;
        criteria.dateEnabled = 1;
        criteria.dateKind = FindMarkSettings::Modified;
        // A lastDays of 0 switches the case to LastMonths with months 1; days then holds 0 but is
        // not the range in use.
        criteria.dateRange = c.lastDays > 0 ? FindMarkSettings::LastDays : FindMarkSettings::LastMonths;
        criteria.days = c.lastDays;
        criteria.months = 1;
        FileNode node(QStringLiteral("n"));
        // A null stored text leaves the modified time at 0, which fails the range under either
        // reading of the times.
        node.setModified(c.stored != nullptr ? fileTimeOf(utc(c.stored)) : 0);
        EXPECT_EQ(MatchSizeIdDate(criteria, node, utc("2026-03-15T11:00:00Z"), c.times), c.expected);
    }
}

TEST(FindSettings, DefaultsAndSizeBounds)
{
    // Read before construction, so a default dateFrom taken from the clock at construction is at
    // least this value.
    const TimeValue before = CurrentTimeValue();
    FindMarkSettings c;
    EXPECT_EQ(c.filterKind, FindMarkSettings::AllFiles);
    EXPECT_EQ(c.scope, FindMarkSettings::FromCurrentFolder);
    EXPECT_EQ(c.mode, FindMarkSettings::FindFirst);
    EXPECT_TRUE(c.matchCase && c.lookAtFiles && !c.lookAtFolders);
    EXPECT_EQ(c.direction, FindMarkSettings::Down);
    EXPECT_EQ(c.sizeUpToUnit, 2);
    EXPECT_EQ(c.sizeUpTo, 10);
    EXPECT_EQ(c.dateKind, FindMarkSettings::Created);
    EXPECT_GE(c.dateFrom, before);
    // The names give the indexes the size fields use: 2 is MB, so the default upper bound is 10
    // MB.
    EXPECT_EQ(SizeUnitNames(), QStringList({"Bytes", "KB", "MB", "GB", "TB", "EB"}));
    // SizeBoundBytes(count, unit) is count times 1024^unit, so 1 EB equals 1024 TB.
    EXPECT_EQ(SizeBoundBytes(1, 5), SizeBoundBytes(1024, 4));
    EXPECT_EQ(SizeBoundBytes(8191, 5), 8191LL << 50);
    // 8191 << 50 still fits below 2^63, but 8192 << 50 is 2^63 and clamps to INT64_MAX. On the
    // negative side, -8192 << 50 is exactly INT64_MIN, so -8193 is the first count that clamps.
    EXPECT_EQ(SizeBoundBytes(8192, 5), INT64_MAX);
    EXPECT_EQ(SizeBoundBytes(-8193, 5), INT64_MIN);
}

} // namespace
