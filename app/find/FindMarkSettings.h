// The find criteria the main dialog keeps for the whole run: the name test, where to look, what
// to do with a match, and the optional size, identifier and date tests.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Seconds since 1970-01-01 00:00:00 UTC.
using TimeValue = int64_t;

class FindMarkSettings {
public:
    enum FilterKind { AllFiles = 0, Extensions = 1, Wildcards = 2, RegularExpression = 3 };
    enum Scope { EntireDisk = 0, FromCurrentFolder = 1, CurrentFolderAndSubfolders = 2, CurrentFolder = 3 };
    enum Mode { FindFirst = 0, MarkMatches = 1, UnmarkMatches = 2 };
    enum Direction { Up = 0, Down = 1 };
    enum DateKind { Modified = 0, Created = 1, LastAccessed = 2 };
    enum DateRange { LastDays = 0, LastMonths = 1, Between = 2 };

    FindMarkSettings();
    void SetDefaults();

    int filterKind;
    // Kept as Unicode text, so a name and a pattern compare character for character whatever
    // the code page.
    QString pattern;
    int scope;
    int matchCase;
    int mode;
    int lookAtFiles;
    int lookAtFolders;
    int direction;
    int sizeFromEnabled;
    int sizeFromUnit;
    int sizeUpToEnabled;
    int sizeUpToUnit;
    int fileIdEnabled;
    int32_t fileId;
    int32_t sizeFrom;
    int32_t sizeUpTo;
    int dateEnabled;
    int dateKind;
    int days;
    int months;
    TimeValue dateFrom = 0;
    TimeValue dateTo = 0;
    int dateRange;
};

// Texts of the unit boxes, index = unit.
QStringList SizeUnitNames();
// count times the unit's multiplier (1, 2^10 ... 2^50; "EB" is 1024 "TB"), clamped to the signed
// 64-bit range instead of wrapping, so 8192 "EB" stays the largest bound rather than a negative one.
int64_t SizeBoundBytes(int64_t count, int unit);
// The clock as a time value.
TimeValue CurrentTimeValue();
