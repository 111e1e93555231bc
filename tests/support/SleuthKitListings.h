// The listings of The Sleuth Kit that the fixture builder keeps beside an image, read as oracles:
// `fls -rdpl` (the deleted files of one volume) and `mmls` (the partitions of a disk).
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sleuth_kit {

// "path -> size" of the deleted regular files in an `fls -rdpl` listing (a file whose folder
// entry is gone shows "-/r"), without the orphan files that every NTFS volume shows.
inline std::vector<std::pair<QString, uint64_t>> deletedFiles(const std::string& listing)
{
    std::vector<std::pair<QString, uint64_t>> files;
    QFile file(QString::fromStdString(listing));
    if (!file.open(QIODevice::ReadOnly))
        return files;
    while (!file.atEnd()) {
        const QStringList f = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char('\t'));
        if (f.size() >= 7 && f[0].mid(1, 4) == QLatin1String("/r *") && !f[1].startsWith(QLatin1String("$OrphanFiles")))
            files.push_back({f[1], f[6].toULongLong()});
    }
    return files;
}

// Whether a listed path ("a/b.txt") names the file the scan shows as `ours` ("a\\b.txt"). A
// deleted 8.3 name has lost its first character: The Sleuth Kit writes "_" for it, the scan
// shows the byte 0xE5 as a letter. Both are compared from the second character on. Short names
// are compared without case: the scan shows a folder by its 8.3 bytes, The Sleuth Kit applies
// the lower-case flags.
inline bool samePath(const QString& listed, const QString& ours)
{
    const QStringList a = listed.split(QLatin1Char('/'));
    const QStringList b = ours.split(QLatin1Char('\\'));
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const bool lost = a[i].startsWith(QLatin1Char('_'));
        if (a[i].mid(lost ? 1 : 0).compare(b[i].mid(lost ? 1 : 0), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

struct Partition {
    uint64_t start = 0;
    uint64_t length = 0;
};

// The partitions of an `mmls` listing (rows whose slot is "table:entry"), without the tables,
// the extended containers and the unallocated gaps.
inline std::vector<Partition> partitions(const std::string& listing)
{
    std::vector<Partition> result;
    QFile file(QString::fromStdString(listing));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    while (!file.atEnd()) {
        const QStringList f = QString::fromUtf8(file.readLine()).simplified().split(QLatin1Char(' '));
        if (f.size() >= 5 && f[1].contains(QLatin1Char(':')) && f[1].at(0).isDigit())
            result.push_back({f[2].toULongLong(), f[4].toULongLong()});
    }
    return result;
}

} // namespace sleuth_kit
