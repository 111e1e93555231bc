// Defaults of the find criteria and the size units.
#include "app/find/FindMarkSettings.h"

#include <QDateTime>

#include <array>
#include <limits>

// The constructor goes through SetDefaults, so a new object and a reset one hold the same
// criteria.
FindMarkSettings::FindMarkSettings() { SetDefaults(); }

void FindMarkSettings::SetDefaults()
{
    filterKind = AllFiles;
    pattern.clear();
    scope = FromCurrentFolder;
    matchCase = 1;
    mode = FindFirst;
    lookAtFiles = 1;
    lookAtFolders = 0;
    direction = Down;
    sizeFromEnabled = 0;
    sizeFromUnit = 0;
    sizeUpToEnabled = 0;
    // Unit 2 is "MB" in SizeUnitNames, so the default upper bound is 10 MB and the lower bound is
    // 0 bytes.
    sizeUpToUnit = 2;
    fileIdEnabled = 0;
    fileId = 0;
    sizeFrom = 0;
    sizeUpTo = 10;
    dateEnabled = 0;
    dateKind = Created;
    days = 1;
    months = 1;
    // Both dates start at the present moment, each read from the clock separately.
    dateFrom = CurrentTimeValue();
    dateTo = CurrentTimeValue();
    dateRange = LastDays;
}

QStringList SizeUnitNames()
{
    return {QStringLiteral("Bytes"), QStringLiteral("KB"), QStringLiteral("MB"),
            QStringLiteral("GB"), QStringLiteral("TB"), QStringLiteral("EB")};
}

int64_t SizeBoundBytes(int64_t count, int unit)
{
    // Each shift is the unit's power of two, indexed like SizeUnitNames.
    static constexpr std::array<int, 6> shifts{0, 10, 20, 30, 40, 50};
    // A unit outside 0..5 counts as bytes.
    const int shift = (unit >= 0 && unit < static_cast<int>(shifts.size())) ? shifts[unit] : 0;
    int64_t bytes = 0;
    // Example: 8191 EB fits in 64 bits, but 8192 EB is 2^63, so the builtin reports overflow and
    // the result clamps to the largest int64_t.
    if (__builtin_mul_overflow(count, int64_t{1} << shift, &bytes))
        return count < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return bytes;
}

TimeValue CurrentTimeValue() { return QDateTime::currentSecsSinceEpoch(); }
