// NTFS sweep of the fast and full scans: chunked reads, record descriptions from memory, parent
// lookups through the table's real runs, and placement in the found-file tree.
#include "disk/ntfs/NtfsScanJob.h"

#include "disk/ntfs/CNTFSDrive.h"
#include "disk/ntfs/NtfsDriveParentLookup.h"
#include "disk/ntfs/NtfsPathBuilder.h"
#include "disk/scan/SweepProgress.h"

#include <algorithm>
#include <vector>

namespace {

class Sweep {
public:
    Sweep(CNTFSDrive& drive, const ScanRequest& request, ScanTreeBuilder& tree, const ScanControl& control,
          ScanOutcome& outcome)
        : drive_(drive), lookup_(drive), paths_(lookup_, request.entryText), tree_(tree), control_(control),
          outcome_(outcome)
    {
    }

    // Sweeps `runs` in order; false when a read failed and ended the scan.
    bool run(const DataRunList& runs)
    {
        SweepProgress progress(SweepRecordCount(runs, drive_.recordSize()));
        const uint64_t chunkBytes = SweepChunkBytes(drive_.clusterSize());
        std::vector<std::byte> buffer;
        for (const DataRun& run : runs) {
            if (run.sparse) {
                // No clusters, so no records: counted as examined, so that the records after it
                // keep their numbers, and never read (the stretch may claim a terabyte).
                if (control_.stopRequested())
                    return true;
                outcome_.recordsSeen += run.length / drive_.recordSize();
                if (progress.advance(outcome_.recordsSeen))
                    control_.step();
                continue;
            }
            for (uint64_t offset = 0; offset < run.length; offset += chunkBytes) {
                if (control_.stopRequested())
                    return true;
                const uint64_t n = std::min(chunkBytes, run.length - offset);
                // A read overwrites the bytes it returns, and only those are examined.
                buffer.resize(n);
                // A chunk need not start on a cluster when clusters are larger than a chunk.
                auto read = drive_.ReadClusters(uint64_t(run.lcn), offset, buffer);
                if (!read)
                    return false;
                if (progress.advance(outcome_.recordsSeen))
                    control_.step();
                if (!examine(std::span(buffer).first(*read)))
                    return false;
            }
        }
        return true;
    }

private:
    // Describes each whole record-sized slice; false when a parent lookup failed and ended the scan.
    bool examine(std::span<std::byte> bytes)
    {
        const size_t recordBytes = drive_.recordSize();
        for (size_t at = 0; at + recordBytes <= bytes.size(); at += recordBytes) {
            if (control_.stopRequested())
                return true;
            NTFSFileInfo info;
            const uint64_t index = outcome_.recordsSeen;
            auto described = drive_.GetFileInfo(static_cast<uint32_t>(index), bytes.subspan(at, recordBytes), info,
                                                false);
            if (described && info.isDeleted && info.dataSize != 0 && !list(info, index))
                return false;
            ++outcome_.recordsSeen;
        }
        return true;
    }

    bool list(const NTFSFileInfo& info, uint64_t index)
    {
        auto path = paths_.rebuild({info.parentRecord, info.parentSequence});
        if (!path)
            return false;
        if ((*path)->skip)
            return true;
        FileNode* folder = tree_.folderFor((*path)->components);
        auto node = std::make_unique<FileNode>(info.fileName);
        node->size = info.dataSize;
        node->setCreated(info.creationTime);
        node->setModified(info.modificationTime);
        node->id = index;
        node->setSourcePath((*path)->folderPath);
        node->setAttributes(info.fileAttributes);
        tree_.addFile(folder, std::move(node));
        ++outcome_.filesListed;
        control_.counts(index, outcome_.filesListed);
        return true;
    }

    CNTFSDrive& drive_;
    NtfsDriveParentLookup lookup_;
    NtfsPathBuilder paths_;
    ScanTreeBuilder& tree_;
    const ScanControl& control_;
    ScanOutcome& outcome_;
};

void collectParserMessages(CNTFSDrive& drive, ScanOutcome& outcome)
{
    for (const std::string& text : drive.TakeMessages()) {
        const QString message = QString::fromStdString(text);
        outcome.messages.push_back({message, message, ScanMessageIcon::Hand});
    }
}

} // namespace

ScanMessageBox TableNotLoadedMessage(const platform::Error& error, int mode)
{
    const std::string why = error.context.empty() ? error.message() : error.context + ": " + error.message();
    QString text = QStringLiteral("The file table (MFT) of this NTFS volume cannot be read (%1).\n")
                       .arg(QString::fromStdString(why));
    if (mode == scan_mode::Full)
        text += QStringLiteral("The full scan looked for deleted files by their place on the volume instead; files "
                               "whose folders could not be found are listed under \"?\".");
    else
        text += QStringLiteral("The fast scan finds deleted files through that table, so it found none. The full "
                               "scan looks for them by their place on the volume: try it.");
    return {text, QStringLiteral("Scan Disk"), ScanMessageIcon::Exclamation};
}

ScanMessageBox TableIncompleteMessage(const std::string& gap, uint64_t recordsRead, uint64_t recordsClaimed)
{
    const QString text =
        QStringLiteral("The file table (MFT) of this NTFS volume continues in pieces that cannot be followed (%1).\n"
                       "The fast scan read %2 of its %3 records, so deleted files in the rest are not listed. The "
                       "full scan looks for them by their place on the volume: try it.")
            .arg(QString::fromStdString(gap))
            .arg(recordsRead)
            .arg(recordsClaimed);
    return {text, QStringLiteral("Scan Disk"), ScanMessageIcon::Exclamation};
}

DataRun FullScanRun(uint64_t mftFirstCluster, uint64_t volumeBytes, uint32_t clusterBytes)
{
    DataRun run;
    run.lcn = static_cast<int64_t>(mftFirstCluster);
    // A table that starts at or past the volume's end leaves nothing to examine.
    uint64_t startByte = 0;
    if (run.lcn < 0 || __builtin_mul_overflow(mftFirstCluster, uint64_t(clusterBytes), &startByte) ||
        startByte >= volumeBytes)
        return run;
    run.length = volumeBytes - startByte;
    return run;
}

uint64_t SweepChunkBytes(uint32_t clusterBytes)
{
    return std::min(kSweepChunkClusters * clusterBytes, kSweepChunkLimitBytes);
}

uint64_t SweepRecordCount(const DataRunList& runs, uint32_t recordBytes)
{
    uint64_t records = 0;
    for (const DataRun& run : runs)
        records += run.length / recordBytes;
    return records;
}

void ScanNtfsVolume(const ScanRequest& request, platform::DevicePtr device, ScanTreeBuilder& tree,
                    const ScanControl& control, ScanOutcome& outcome)
{
    const PartitionRecord& record = *request.partition;
    auto drive = std::make_shared<CNTFSDrive>();
    drive->SetDriveHandle(std::move(device));
    drive->SetStartSector(record.startSector, static_cast<uint32_t>(platform::kSectorBytes));
    if (record.sectorCount != 0)
        drive->SetPartitionSectors(record.sectorCount);
    if (auto opened = drive->OpenVolume(); !opened) {
        // Not NTFS, or a geometry the reader refuses: no reader is left, only the messages that say why.
        collectParserMessages(*drive, outcome);
        if (opened.error().code == platform::win::InvalidDrive)
            outcome.messages.push_back(NotFatOrNtfsMessage());
        outcome.device.reset();
        return;
    }
    const bool full = request.mode == scan_mode::Full;
    if (auto loaded = drive->LoadMFT(drive->bootSector().mftCluster); !loaded) {
        // Never an empty result with no word why. The full scan needs no runs: it reads the
        // records by their place from the boot sector's MFT cluster on.
        collectParserMessages(*drive, outcome);
        outcome.messages.push_back(TableNotLoadedMessage(loaded.error(), request.mode));
        if (!full) {
            outcome.device.reset();
            return;
        }
    }
    // The full scan does not go by the table's runs: it reads every block from the table's first cluster on.
    if (!full && drive->tableGap())
        outcome.messages.push_back(TableIncompleteMessage(*drive->tableGap(),
                                                          SweepRecordCount(drive->mftRuns, drive->recordSize()),
                                                          drive->mftDataSize() / drive->recordSize()));
    // From here on the drive counts record numbers as the full scan does: record-sized blocks
    // from the table's first cluster, which is what the found files' ids are.
    if (full)
        drive->SetMftRuns({FullScanRun(drive->bootSector().mftCluster, drive->volumeBytes(), drive->clusterSize())});
    const DataRunList sweepRuns = drive->mftRuns;
    Sweep sweep(*drive, request, tree, control, outcome);
    outcome.stoppedEarly = !sweep.run(sweepRuns) || control.stopRequested();
    collectParserMessages(*drive, outcome);
    outcome.ntfsDrive = std::move(drive);
}
