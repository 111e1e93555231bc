// Everything a user can do with a drive entry, run headless over one image (see DamageExercise.h).
#include "tests/damage/DamageExercise.h"

#include "app/preview/PreviewSources.h"
#include "disk/partitions/DriveEnumerator.h"
#include "disk/tree/FileMarks.h"
#include "disk/scan/FileScanJob.h"
#include "disk/partitions/PartitionInfo.h"
#include "disk/recovery/RecoverySource.h"
#include "disk/tree/FileNode.h"
#include "platform/DiskCatalogue.h"
#include "signature/raw/RawScanJob.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace damage {
namespace {

// Upper bound on the bytes read per preview, 262144. A 1 MiB file reads 262144 bytes and a
// 100-byte file reads 100.
constexpr uint64_t kPreviewBytes = 256 * 1024;

// Collects the drive entries enumeration reports, in order. texts[i] and records[i] always
// describe the same entry.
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

// Previews every non-folder node under root and discards the result. Only that each preview
// finishes is checked.
void previewEach(const FoundFileSource& source, FileNode& root)
{
    ForEachDescendant(&root, [&](FileNode* node) {
        if (!node->isFolder)
            (void)PreviewFoundFile(source, nullptr, *node);
    });
}

// One file scan in the given mode. It marks the whole tree, recovers it below folder, then
// previews each file. It returns the files listed, or 0 when the scan left no tree.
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
    // Recovery runs only when PlanRecovery gives a plan. The previews below run either way.
    if (auto plan = PlanRecovery(source, destination))
        (void)RecoverCheckedNodes(*outcome.root, plan->copy, plan->rules, [] { return true; });
    previewEach(source, *outcome.root);
    return outcome.filesListed;
}

// A RAW scan with only the jpeg, png, zip and pdf signatures enabled. Every top-level hit is saved
// under its own name and previewed. It returns the hit count, or 0 without a tree or session.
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
        (void)PreviewFoundFile({scan_mode::Raw, ScanReader::None, nullptr, nullptr}, outcome.session, *node);
    }
    return outcome.root->children.size();
}

} // namespace

// Builds the reader the Preview command would use. If there is none, it returns a Failed content
// carrying that error instead of reading.
preview::PreviewContent PreviewFoundFile(const FoundFileSource& source, std::shared_ptr<const RawScanSession> rawHits,
                                         const FileNode& node)
{
    auto front = preview::foundFileFront(source, std::move(rawHits), node);
    if (!front) {
        preview::PreviewContent failed;
        failed.kind = preview::PreviewContent::Failed;
        failed.error = front.error();
        return failed;
    }
    // Whatever the name, the file's start is read as a preview would read it.
    (void)(*front)(std::min<uint64_t>(node.size, kPreviewBytes));
    return preview::ReadPreview(node.name(), node.size, *front);
}

// Points the disk catalogue at the image through an environment variable, so drive enumeration
// lists only what the image holds.
ExerciseSummary ExerciseImage(const std::filesystem::path& image, const std::filesystem::path& destination)
{
    ::setenv(platform::kDiskImagesVariable, image.c_str(), 1);
    EntryList list;
    (void)ScanLogicalDrives(list);
    ExerciseSummary summary;
    // The entries are recorded before any scan, so a scan that misbehaves cannot change the
    // listing the caller compares.
    for (size_t i = 0; i < list.records.size(); ++i)
        summary.entries.push_back({list.texts[i].toStdString(), list.records[i].startSector, list.records[i].sectorCount});
    for (size_t i = 0; i < list.records.size(); ++i) {
        const PartitionRecord& record = list.records[i];
        (void)DescribePartition(record);
        // Each entry writes below destination/entryN, with fast, full and raw subfolders. For
        // example, entry 2 writes to destination/entry2/full.
        const QString base = QString::fromStdString((destination / ("entry" + std::to_string(i))).string());
        // filesFound adds the fast and full counts, so a file both scans list counts twice.
        summary.filesFound += scanAndRecover(record, scan_mode::Fast, base + QStringLiteral("/fast"));
        summary.filesFound += scanAndRecover(record, scan_mode::Full, base + QStringLiteral("/full"));
        summary.rawHits += rawScanAndRecover(record, base + QStringLiteral("/raw"));
    }
    return summary;
}

} // namespace damage
