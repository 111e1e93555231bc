// Decoding of FAT directory slots, short names and DOS time stamps.
#include "disk/fat/FatDirEntry.h"

#include "disk/fat/FatDirEntryLayout.h"
#include "platform/ByteReader.h"
#include "platform/CodePages.h"

#include <QDate>

#include <algorithm>

using namespace fat_dirent;

bool FatDirEntry::isEnd() const { return firstByte() == kEndOfDirectory; }
bool FatDirEntry::isDeletedMark() const { return firstByte() == kDeletedMark; }
// Only the four low bits are tested, so 0x2F also counts as a long-name slot.
bool FatDirEntry::isLongName() const { return (attributes & kAttrLongNameMask) == kAttrLongNameMask; }
bool FatDirEntry::isDirectory() const { return (attributes & kAttrDirectory) != 0; }

bool FatDirEntry::isDotEntry() const
{
    // All 11 bytes must match, so the extension must be blank as well.
    static constexpr std::array<uint8_t, 11> dot{'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    static constexpr std::array<uint8_t, 11> dotDot{'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    return rawName == dot || rawName == dotDot;
}

std::optional<FatDirEntry> parseFatDirEntry(std::span<const uint8_t> slot)
{
    // A longer span is accepted; only its first 32 bytes are read.
    if (slot.size() < kSlotBytes)
        return std::nullopt;
    const uint8_t* p = slot.data();
    FatDirEntry e;
    std::copy_n(p + kName, e.rawName.size(), e.rawName.begin());
    e.attributes = p[kAttributes];
    e.createTime = platform::loadU16le(p + kCreateTime);
    e.createDate = platform::loadU16le(p + kCreateDate);
    e.clusterHigh = platform::loadU16le(p + kClusterHigh);
    e.writeTime = platform::loadU16le(p + kWriteTime);
    e.writeDate = platform::loadU16le(p + kWriteDate);
    e.clusterLow = platform::loadU16le(p + kClusterLow);
    e.size = platform::loadU32le(p + kFileSize);
    return e;
}

QString fatLongNamePiece(std::span<const uint8_t> slot)
{
    QString piece;
    if (slot.size() < kSlotBytes)
        return piece;
    struct Group { size_t offset; size_t count; };
    static constexpr Group groups[] = {
        {kLongChars1, kLongChars1Count}, {kLongChars2, kLongChars2Count}, {kLongChars3, kLongChars3Count}};
    for (const Group& g : groups) {
        for (size_t i = 0; i < g.count; ++i) {
            // Each character is two little-endian bytes; a piece with no 0 gives all 13
            // characters.
            char16_t c = platform::loadU16le(slot.data() + g.offset + 2 * i);
            if (c == 0)
                return piece;
            piece.append(QChar(c));
        }
    }
    return piece;
}

static QString trimmedRight(QString text)
{
    qsizetype end = text.size();
    // Only trailing white space is removed; leading blanks stay part of the name.
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

// The bytes up to the first zero byte, as a C string conversion would see them.
static std::span<const uint8_t> untilZero(std::span<const uint8_t> bytes)
{
    // With no zero byte, the whole span is kept.
    auto zero = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    return bytes.first(static_cast<size_t>(zero - bytes.begin()));
}

QString fatFolderShortName(const FatDirEntry& entry)
{
    auto name = std::span<const uint8_t>(entry.rawName).first(kNameBytes);
    return trimmedRight(platform::fromCp437(untilZero(name)));
}

QString fatFileShortName(const FatDirEntry& entry)
{
    auto raw = std::span<const uint8_t>(entry.rawName);
    QString name = trimmedRight(platform::fromCp1252(untilZero(raw.first(kNameBytes))));
    QString extension = platform::fromCp1252(untilZero(raw.subspan(kExtension, kExtensionBytes)));
    // "FOO     TXT" gives "FOO" and "TXT", joined as "FOO.TXT".
    return trimmedRight(name + QLatin1Char('.') + extension);
}

FileTime fatDateTimeToFileTime(uint16_t date, uint16_t time)
{
    // The date packs 7 bits of years since 1980, 4 of month and 5 of day; the time packs 5 bits of
    // hour, 6 of minute and 5 of two-second units.
    const int year = (date >> 9) + 1980;
    const int month = (date >> 5) & 15;
    const int day = date & 31;
    const int hour = time >> 11;
    const int minute = (time >> 5) & 63;
    const int second = (time & 31) * 2;
    // A zero date has month 0 and fails here; a seconds field of 30 gives 60 and fails too.
    if (!QDate::isValid(year, month, day) || hour > 23 || minute > 59 || second > 59)
        return 0;
    static constexpr uint64_t kTicksPerSecond = 10'000'000;
    // Days are counted from FILETIME's epoch; the year is at least 1980, so the count is never
    // negative and the cast to uint64 keeps it.
    const int64_t days = QDate(1601, 1, 1).daysTo(QDate(year, month, day));
    const uint64_t seconds = uint64_t(days) * 86400 + uint64_t(hour) * 3600 + uint64_t(minute) * 60 + uint64_t(second);
    // FILETIME counts 100-nanosecond ticks, 10,000,000 per second.
    return seconds * kTicksPerSecond;
}
