// NTFS sweep of the fast and full scans: chunked reads, record descriptions from memory, parent
// lookups through the table's real runs, and placement in the found-file tree.
#include "disk/ntfs/NtfsScanJob.h"

#include "disk/ntfs/CNTFSDrive.h"
#include "disk/ntfs/NtfsPathBuilder.h"
#include "disk/scan/SweepProgress.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

bool isRejected(const platform::Error& error)
{
    return error.code == platform::win::InvalidParameter;
}

// Parent folders are read by record number through the table's own runs, also in a full scan
// (whose sweep counts blocks instead): on a fragmented table only the real runs find them. In a
// full scan, a parent beyond those runs (a folder of the table a quick re-format replaced) is
// read by its block index, as the sweep read the file itself.
class DriveParentLookup : public NtfsParentLookup {
public:
    DriveParentLookup(CNTFSDrive& drive, std::optional<DataRun> fullScanRun)
        : drive_(drive), fullScanRun_(fullScanRun)
    {
    }

    platform::Result<NtfsParentFolder> describeFolder(uint64_t recordNumber) override
    {
        auto bytes = readRecord(recordNumber);
        if (!bytes)
            return isRejected(bytes.error()) ? platform::Result<NtfsParentFolder>{} : platform::fail(bytes.error());
        NTFSFileInfo info;
        if (auto r = drive_.GetFileInfo(static_cast<uint32_t>(recordNumber), *bytes, info, true); !r)
            return isRejected(r.error()) ? platform::Result<NtfsParentFolder>{} : platform::fail(r.error());
        return NtfsParentFolder{info.fileName, info.parentRecord};
    }

private:
    platform::Result<MftRecordBytes> readRecord(uint64_t recordNumber) const
    {
        if (!fullScanRun_ || drive_.MapMftRecord(recordNumber, drive_.tableRuns()))
            return drive_.ReadMftRecord(recordNumber, drive_.tableRuns());
        // A parent number from a deleted record may be anything: one that leads past the
        // partition or the device's end is no folder (the file goes under "?"), not a failed scan.
        const auto noFolder = platform::fail(platform::Error::fromCode(
            platform::win::InvalidParameter, "MFT record " + std::to_string(recordNumber) + " lies beyond the partition"));
        uint64_t offset = 0;
        if (__builtin_mul_overflow(recordNumber, uint64_t(drive_.recordSize()), &offset) || offset >= fullScanRun_->length)
            return noFolder;
        auto bytes = drive_.ReadRecordAt(uint64_t(fullScanRun_->lcn), offset);
        if (!bytes)
            return noFolder;
        return bytes;
    }

    CNTFSDrive& drive_;
    std::optional<DataRun> fullScanRun_; // set in a full scan
};

class Sweep {
public:
    Sweep(CNTFSDrive& drive, std::optional<DataRun> fullScanRun, const ScanRequest& request, ScanTreeBuilder& tree,
          const ScanControl& control, ScanOutcome& outcome)
        : drive_(drive), lookup_(drive, fullScanRun), paths_(lookup_, request.entryText), tree_(tree), control_(control),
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
            for (uint64_t offset = 0; offset < run.length; offset += chunkBytes) {
                if (control_.stopRequested())
                    return true;
                const uint64_t n = std::min(chunkBytes, run.length - offset);
                // Only a sparse run needs zeros; a read overwrites the bytes it returns, and
                // only those are examined.
                buffer.resize(n);
                size_t got = n;
                if (run.sparse) {
                    std::ranges::fill(buffer, std::byte{0});
                } else {
                    // A chunk need not start on a cluster when clusters are larger than a chunk.
                    auto read = drive_.ReadClusters(uint64_t(run.lcn), offset, buffer);
                    if (!read)
                        return false;
                    got = *read;
                }
                if (progress.advance(outcome_.recordsSeen))
                    control_.step();
                if (!examine(std::span(buffer).first(got)))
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
        auto path = paths_.rebuild(info.parentRecord);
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
    DriveParentLookup lookup_;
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

std::unique_ptr<NtfsParentLookup> ScanParentLookup(CNTFSDrive& drive)
{
    // A full scan left its one block run in place of the table's runs.
    std::optional<DataRun> fullScanRun;
    if (drive.mftRunsReplaced() && drive.mftRuns.size() == 1)
        fullScanRun = drive.mftRuns.front();
    return std::make_unique<DriveParentLookup>(drive, fullScanRun);
}

DataRun FullScanRun(const DataRunList& mftRuns, uint64_t partitionSectors, uint32_t clusterBytes)
{
    DataRun run;
    if (mftRuns.empty())
        return run;
    run.lcn = mftRuns.front().lcn;
    // A table that starts at or past the partition's end leaves nothing to examine.
    uint64_t endByte = 0, startByte = 0;
    if (run.lcn < 0 || __builtin_mul_overflow(partitionSectors, platform::kSectorBytes, &endByte)
        || __builtin_mul_overflow(uint64_t(run.lcn), uint64_t(clusterBytes), &startByte) || startByte >= endByte)
        return run;
    run.length = endByte - startByte;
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
    if (auto opened = drive->Open(); !opened) {
        // Not NTFS, or its table cannot be loaded: no reader is left, only the messages that say why.
        collectParserMessages(*drive, outcome);
        if (opened.error().code == platform::win::InvalidDrive)
            outcome.messages.push_back(NotFatOrNtfsMessage());
        outcome.device.reset();
        return;
    }
    const bool full = request.mode == scan_mode::Full;
    std::optional<DataRun> fullRun;
    if (full)
        fullRun = FullScanRun(drive->mftRuns, record.sectorCount, drive->clusterSize());
    const DataRunList sweepRuns = fullRun ? DataRunList{*fullRun} : drive->mftRuns;
    Sweep sweep(*drive, fullRun, request, tree, control, outcome);
    outcome.stoppedEarly = !sweep.run(sweepRuns) || control.stopRequested();
    // From here on the drive counts record numbers as the full scan did: record-sized blocks from
    // the table's first cluster, which is what the found files' ids are.
    if (full)
        drive->SetMftRuns(sweepRuns);
    collectParserMessages(*drive, outcome);
    outcome.ntfsDrive = std::move(drive);
}
