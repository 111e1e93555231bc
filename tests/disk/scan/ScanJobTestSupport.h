// What the scan-job tests share: requests for an image, the found files of an outcome in a
// comparable form, a scan recovered whole, and the fixture manifests.
#pragma once

#include "disk/recovery/RecoverySource.h"
#include "disk/tree/FileMarks.h"
#include "disk/scan/FileScanJob.h"
#include "tests/support/TestImages.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace scan_test {

inline ScanRequest requestFor(const std::string& image, int fsCode, uint64_t startSector, int mode,
                              const QString& entry = QStringLiteral("NTFS"))
{
    PartitionRecord record;
    record.devicePath = image;
    record.fsCode = fsCode;
    record.startSector = startSector;
    const uint64_t bytes = std::filesystem::file_size(image);
    record.sectorCount = bytes / 512 - startSector;
    record.wholeDisk = startSector == 0;
    ScanRequest request;
    request.mode = mode;
    request.entryText = entry;
    request.partition = record;
    request.totalLabel = QStringLiteral("Total files");
    request.deletedLabel = QStringLiteral("Deleted files");
    request.selectDriveText = QStringLiteral("Select logical drive and press Scan button");
    return request;
}

struct Found {
    uint64_t size = 0;
    uint64_t id = 0;
    QString sourcePath;
    bool operator==(const Found&) const = default;
};

// Every file node by its path of names below the root, joined by "\\"; a name found twice gets
// " #2" appended, so duplicates are visible.
inline std::map<QString, Found> foundFiles(FileNode* root)
{
    std::map<QString, Found> files;
    ForEachDescendant(root, [&](FileNode* node) {
        if (node->isFolder)
            return;
        QStringList names;
        for (const FileNode* n = node; n != nullptr && n != root; n = n->parent)
            names.prepend(n->name());
        QString key = names.join(QLatin1Char('\\'));
        if (files.count(key))
            key += QStringLiteral(" #2");
        files[key] = {node->size, node->id, node->sourcePath()};
    });
    return files;
}

struct ScanRecovery {
    ScanOutcome outcome;
    RecoveryStats stats;
    bool readable = false; // the scan left a volume to recover from
};

// Runs the scan and recovers every file it found into `destination`, as the Recover command does
// right after a scan; `seen` is told each file's result.
inline ScanRecovery scanAndRecoverAll(const ScanRequest& request, const std::string& destination,
                                      const std::function<void(const FileNode&, const CopyOutResult&)>& seen = {})
{
    ScanRecovery run;
    ScanControl control;
    run.outcome = RunFileScan(request, control);
    if (!run.outcome.root || !request.partition)
        return run;
    FinishTree(run.outcome.root.get());
    SetSubtreeMarked(run.outcome.root.get(), true);
    platform::DestinationFolder folder(destination);
    const auto plan = PlanRecovery(
        {request.mode, run.outcome.reader, run.outcome.ntfsDrive, run.outcome.fatVolume}, folder);
    if (!plan)
        return run;
    run.readable = true;
    const FileCopier copy = [&](const FileNode& file) {
        CopyOutResult result = plan->copy(file);
        if (seen)
            seen(file, result);
        return result;
    };
    run.stats = RecoverCheckedNodes(*run.outcome.root, copy, plan->rules, [] { return true; });
    return run;
}

struct ManifestLine {
    uint64_t record = 0;
    QString kind;
    bool deleted = false;
    uint64_t size = 0;
    QString path;     // '/'-separated, relative to the root folder
    QString original; // the original's path relative to the image's folder, or "-"
};

inline std::vector<ManifestLine> readManifest(const std::string& image)
{
    std::vector<ManifestLine> lines;
    QFile file(QString::fromStdString(image + ".manifest"));
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd()) {
        const QStringList f = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char('\t'));
        if (f.size() >= 5)
            lines.push_back({f[0].toULongLong(), f[1], f[2] == QLatin1String("1"), f[3].toULongLong(), f[4],
                             f.value(5)});
    }
    return lines;
}

} // namespace scan_test
