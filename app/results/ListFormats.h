// The texts of the result list's Size, Created, Modified and Id columns.
#pragma once

#include "disk/tree/FileNode.h"

#include <QDateTime>
#include <QString>

#include <optional>

// "N KB": 0 for 0 bytes, 1 for 1 to 1023 bytes, else the size divided by 1024 rounded down.
QString FormatSizeKb(uint64_t sizeBytes);

// A FILETIME as a UTC calendar time; none when it is negative read as a signed 64-bit number.
std::optional<QDateTime> FileTimeToUtc(FileTime time);

// "yyyy.MM.dd hh:mm:ss" in UTC, no conversion to local time.
QString FormatListDate(const QDateTime& utc);

// The Created and Modified columns: empty for a time of 0 or less (read as signed 64-bit).
QString FormatListTime(FileTime time);

// The Id column: the full decimal number.
QString FormatDecimal(uint64_t value);
