// What the NTFS scan tests expect from a fixture: its manifest's deleted files as the fast and
// full scans show them.
#pragma once

#include "tests/disk/scan/ScanJobTestSupport.h"

namespace scan_test {

// The deleted files of a fixture manifest, by the path the scan gives them under an entry "NTFS".
inline std::map<QString, Found> expectedFromManifest(const std::string& image)
{
    std::map<QString, Found> expected;
    for (const ManifestLine& line : readManifest(image)) {
        if (line.kind != QLatin1String("file") || !line.deleted)
            continue;
        QStringList parts = line.path.split(QLatin1Char('/'));
        parts.removeLast();
        const QString folder = parts.isEmpty() ? QString() : parts.join(QLatin1Char('\\')) + QLatin1Char('\\');
        const QString fileName = line.path.section(QLatin1Char('/'), -1);
        QString key = QStringLiteral("NTFS");
        if (!parts.isEmpty())
            key += QLatin1Char('\\') + parts.join(QLatin1Char('\\'));
        expected[key + QLatin1Char('\\') + fileName] = {line.size, line.record, QStringLiteral("NTFS\\") + folder};
    }
    return expected;
}

} // namespace scan_test
