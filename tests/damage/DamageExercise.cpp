// Everything a user can do with a drive entry, run headless over one image (see DamageExercise.h).
#include "tests/damage/DamageExercise.h"

#include "app/preview/PreviewReader.h"
#include "disk/ntfs/CNTFSDrive.h"
#include "disk/partitions/DriveEnumerator.h"
#include "disk/fat/FatVolume.h"
#include "disk/tree/FileMarks.h"
#include "disk/scan/FileScanJob.h"
#include "disk/partitions/PartitionInfo.h"
#include "disk/recovery/RecoverySource.h"
#include "platform/DiskCatalogue.h"
#include "signature/raw/RawScanJob.h"

#include <QDir>

#include <cstdlib>
#include <limits>
#include <vector>

namespace damage {
namespace {

constexpr uint64_t kPreviewBytes = 256 * 1024;

class EntryList : public DriveSink {
public:
    std::vector<PartitionRecord> records;
    std::vector<QString> texts;
    void InsertPartitionItem(const QString& text, const PartitionRecord& r) override
    {
        texts.push_back(text);
        records.push_back(r);
    }
};

std::span<std::byte> bytesOf(QByteArray& bytes)
{
    return {reinterpret_cast<std::byte*>(bytes.data()), static_cast<size_t>(bytes.size())};
}

// The same reads the Preview command makes for a FAT or NTFS file.
preview::ReadFront frontOf(const ScanOutcome& outcome, const FileNode& node)
{
    return [&outcome, &node](uint64_t maxBytes) -> platform::Result<QByteArray> {
        QByteArray bytes;
        if (outcome.fatVolume) {
            if (node.id > std::numeric_limits<uint32_t>::max())
                return bytes;
            bytes.resize(static_cast<qsizetype>(maxBytes));
            auto read = FatReadContiguous(*outcome.fatVolume, static_cast<uint32_t>(node.id), 0, bytesOf(bytes));
            if (!read)
                return platform::fail(read.error());
            return bytes;
        }
        auto record = outcome.ntfsDrive->ReadMftRecord(node.id);
        if (!record)
            return platform::fail(record.error());
        auto copied = outcome.ntfsDrive->CopyFileData(*record, [&](std::span<const std::byte> chunk) -> platform::Result<void> {
            const uint64_t take = std::min<uint64_t>(maxBytes - uint64_t(bytes.size()), chunk.size());
            bytes.append(reinterpret_cast<const char*>(chunk.data()), static_cast<qsizetype>(take));
            if (uint64_t(bytes.size()) >= maxBytes)
                return platform::fail(platform::Error::fromCode(platform::win::Success, "preview bound reached"));
            return {};
        });
        if (!copied && uint64_t(bytes.size()) < maxBytes)
            return platform::fail(copied.error());
        return bytes;
    };
}

void previewEach(const ScanOutcome& outcome)
{
    if (!outcome.fatVolume && !(outcome.ntfsDrive && outcome.ntfsDrive->isOpen()))
        return;
    ForEachDescendant(outcome.root.get(), [&](FileNode* node) {
        if (node->isFolder)
            return;
        const auto front = frontOf(outcome, *node);
        (void)preview::ReadPreview(node->name(), node->size, front);
        // Whatever the name, read the file's start as the preview would.
        (void)front(std::min<uint64_t>(node->size, kPreviewBytes));
    });
}

uint64_t scanAndRecover(const PartitionRecord& record, int mode, const QString& folder)
{
    ScanRequest request;
    request.mode = mode;
    request.entryText = QStringLiteral("entry");
    request.partition = record;
    ScanControl control;
    ScanOutcome outcome = RunFileScan(request, control);
    if (!outcome.root)
        return 0;
    FinishTree(outcome.root.get());
    SetSubtreeMarked(outcome.root.get(), true);
    QDir().mkpath(folder);
    platform::DestinationFolder destination(folder.toStdString());
    const FoundFileSource source{mode, outcome.reader, outcome.ntfsDrive, outcome.fatVolume};
    if (auto plan = PlanRecovery(source, destination))
        (void)RecoverCheckedNodes(*outcome.root, plan->copy, plan->rules, [] { return true; });
    previewEach(outcome);
    return outcome.filesListed;
}

uint64_t rawScanAndRecover(const PartitionRecord& record, const QString& folder)
{
    SignatureTable table;
    EnabledSet chosen;
    for (const char* name : {"jpeg", "png", "zip", "pdf"})
        for (uint32_t i : table.indicesNamed(name))
            chosen.set(i);
    table.setEnabledSet(chosen);
    RawScanRequest request;
    request.entryText = QStringLiteral("entry");
    request.record = record;
    ScanControl control;
    RawScanOutcome outcome = RunRawScan(request, table, control);
    if (!outcome.root || !outcome.session)
        return 0;
    QDir().mkpath(folder);
    const QDir destination(folder);
    for (const FileNode* node : outcome.root->children) {
        (void)outcome.session->SaveHit(destination.filePath(node->name()), node->id);
        (void)outcome.session->ReadHit(node->id, kPreviewBytes);
    }
    return outcome.root->children.size();
}

} // namespace

ExerciseSummary ExerciseImage(const std::filesystem::path& image, const std::filesystem::path& destination)
{
    ::setenv(platform::kDiskImagesVariable, image.c_str(), 1);
    EntryList list;
    (void)ScanLogicalDrives(list);
    ExerciseSummary summary;
    for (size_t i = 0; i < list.records.size(); ++i)
        summary.entries.push_back({list.texts[i].toStdString(), list.records[i].startSector, list.records[i].sectorCount});
    for (size_t i = 0; i < list.records.size(); ++i) {
        const PartitionRecord& record = list.records[i];
        (void)DescribePartition(record);
        const QString base = QString::fromStdString((destination / ("entry" + std::to_string(i))).string());
        summary.filesFound += scanAndRecover(record, scan_mode::Fast, base + QStringLiteral("/fast"));
        summary.filesFound += scanAndRecover(record, scan_mode::Full, base + QStringLiteral("/full"));
        summary.rawHits += rawScanAndRecover(record, base + QStringLiteral("/raw"));
    }
    return summary;
}

} // namespace damage
