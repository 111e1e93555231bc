// NTFS volume reader: boot sector, MFT runs, record reads and the per-record requests.
#include "disk/ntfs/CNTFSDrive.h"

#include "disk/ntfs/NtfsFixup.h"
#include "disk/ntfs/NtfsRunList.h"

#include <algorithm>
#include <cstring>
#include <utility>

using platform::Error;
using platform::Result;
namespace L = ntfs_layout;

namespace {

// Every rejection of geometry, positions or record contents in this file is built here, so they
// all carry the InvalidParameter code and differ only in their text.
Error invalid(const std::string& text) { return Error::fromCode(platform::win::InvalidParameter, text); }

// Returns the 64-bit little-endian value at `offset` in the kept standard-information bytes;
// GetFileInfo takes its four timestamps this way.
FileTime fileTimeAt(const std::array<std::byte, L::stdinfo::kKeptBytes>& info, size_t offset)
{
    return *platform::ByteReader(info).u64le(offset);
}

// Only a block at least 4 bytes long that starts with "FILE" is fixed up; any other block, such as
// a zeroed one, is returned exactly as read so the parser can reject it.
void fixUpIfRecord(MftRecordBytes& bytes)
{
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "FILE", 4) == 0)
        applyNtfsFixup(bytes, static_cast<uint32_t>(bytes.size()));
}

} // namespace

// Replacing the device closes the drive, because its sizes came from the old device; the old runs
// stay until OpenVolume or LoadMFT clears them.
void CNTFSDrive::SetDriveHandle(platform::DevicePtr device)
{
    device_ = std::move(device);
    isOpen_ = false;
}

// Only stored: volumeOffset multiplies the two, so start sector 2048 with 512-byte sectors puts
// the boot sector at device byte 1048576.
void CNTFSDrive::SetStartSector(uint64_t startSector, uint32_t sectorSize)
{
    partitionStart_ = startSector;
    sectorSize_ = sectorSize;
}

Error CNTFSDrive::NotOpen() const
{
    return Error::fromCode(platform::win::InvalidAccess, "the NTFS volume is not open");
}

Result<void> CNTFSDrive::Open()
{
    // A failed OpenVolume has already left the drive closed.
    auto opened = OpenVolume();
    if (!opened)
        return opened;
    auto loaded = LoadMFT(boot_.mftCluster);
    // LoadMFT itself leaves the drive open on failure; Open closes it here instead.
    if (!loaded)
        isOpen_ = false;
    return loaded;
}

Result<void> CNTFSDrive::OpenVolume()
{
    // Everything is reset first, so a failed reopen leaves no runs or table size from an earlier
    // volume behind.
    isOpen_ = false;
    mftRuns.clear();
    tableRuns_.clear();
    mftDataSize_ = 0;
    if (!device_)
        return platform::fail(Error::fromCode(platform::win::InvalidHandle, "no device is open"));
    // Only the first 512 bytes are read, whatever the sector size; readExact fails on a short
    // read.
    std::array<std::byte, 512> sector{};
    if (auto r = device_->readExact(volumeOffset(), sector); !r)
        return platform::fail(std::move(Error(r.error()).within("NTFS boot sector")));
    const platform::ByteReader bytes(sector);
    if (!hasNtfsSignature(bytes))
        return platform::fail(Error::fromCode(platform::win::InvalidDrive, "not an NTFS volume"));
    auto boot = parseNtfsBootSector(bytes);
    // A zero cluster size is refused because clusterCount, cluster positions and allocatedClusters
    // all divide or multiply by it.
    if (!boot || boot->clusterBytes == 0) {
        messages_.emplace_back("ERROR_INVALID_PARAMETER4");
        return platform::fail(invalid("ERROR_INVALID_PARAMETER4"));
    }
    if (!L::isReadableRecordSize(boot->recordBytes)) {
        // Said in a message: otherwise the scan would end with nothing found and no word why.
        const std::string text = "This NTFS volume has file records of " + std::to_string(boot->recordBytes) +
                                 " bytes; only records of 1024 or 4096 bytes can be read.";
        messages_.push_back(text);
        return platform::fail(invalid(text));
    }
    boot_ = *boot;
    clusterSize_ = static_cast<uint32_t>(boot->clusterBytes);
    recordSize_ = static_cast<uint32_t>(boot->recordBytes);
    // The drive is open here with no runs: ReadRecordAt and ReadClusters work, while lookups by
    // record number fail in MapRecordThrough for lack of runs.
    isOpen_ = true;
    return {};
}

Result<void> CNTFSDrive::LoadMFT(uint64_t mftFirstCluster)
{
    if (!isOpen_)
        return platform::fail(NotOpen());
    // Cleared before anything is read, so every failure below leaves the runs empty.
    mftRuns.clear();
    tableRuns_.clear();
    tableGap_.reset();
    mftDataSize_ = 0;
    const auto inRecord0 = [](Error e) { return platform::fail(std::move(e.within("MFT record 0"))); };
    const auto position = ClusterOnDevice(mftFirstCluster);
    if (!position)
        return inRecord0(invalid("it lies beyond any device"));
    MftRecordBytes record(recordSize_);
    // readAt may return fewer bytes than asked; the parser sees only those.
    auto got = device_->readAt(*position, record);
    if (!got)
        return inRecord0(got.error());
    CMFTRecord parser;
    if (auto r = PrepareRecord(parser); !r)
        return Finish(parser, r);
    auto parsed = parser.LoadRunList(std::span(record).first(*got), false, false);
    KeepMessages(parser);
    if (!parsed) {
        // A parse failure after a short read is reported as the shortness, for example "only 512
        // of its 1024 bytes could be read".
        if (*got < record.size())
            return inRecord0(invalid("only " + std::to_string(*got) + " of its " + std::to_string(record.size()) +
                                     " bytes could be read"));
        return inRecord0(parsed.error());
    }
    // The table's data size from record 0 bounds the clipped runs and, in TakeTableRuns, decides
    // whether a gap is reported.
    mftDataSize_ = parser.dataSize;
    // A forged run (a sparse stretch of 2^40 clusters, a run past the volume) would have the
    // scans walk records that cannot exist: the table holds no more than the volume does.
    mftRuns = clipNtfsRuns(parser.runList, std::min(mftDataSize_, TableByteLimit()), clusterCount(), clusterSize_);
    // A sparse run has no clusters: a table of nothing else holds no records.
    if (std::ranges::none_of(mftRuns, [](const DataRun& run) { return !run.sparse; })) {
        mftRuns.clear();
        return inRecord0(invalid("it lists no runs of the table inside the volume"));
    }
    // TakeTableRuns rebuilds mftRuns with the extension pieces; when it fails the runs and gap are
    // dropped, and the drive stays open without runs.
    if (auto taken = TakeTableRuns(parser, mftFirstCluster); !taken) {
        mftRuns.clear();
        tableGap_.reset();
        return inRecord0(taken.error());
    }
    // The copy lets ReadTableRecord reach these runs after SetMftRuns replaces mftRuns.
    tableRuns_ = mftRuns;
    return {};
}

uint64_t CNTFSDrive::TableByteLimit() const
{
    // For example, 1000 clusters of 4096 bytes on a device with 2097152 bytes past the volume's
    // start gives 2097152.
    return std::min(clusterCount() * clusterSize_, DeviceBytesPastStart());
}

uint64_t CNTFSDrive::DeviceBytesPastStart() const
{
    const uint64_t deviceBytes = device_ ? device_->sizeBytes() : 0;
    // Zero when there is no device or the volume starts at or past the device's end.
    return deviceBytes > volumeOffset() ? deviceBytes - volumeOffset() : 0;
}

// Every parser in this file is set up here with the same device, cluster count, volume offset,
// record size and cluster size.
Result<void> CNTFSDrive::PrepareRecord(CMFTRecord& parser) const
{
    if (!isOpen_)
        return platform::fail(NotOpen());
    parser.SetDriveHandle(device_);
    parser.SetClusterCount(clusterCount());
    return parser.SetRecordInfo(volumeOffset(), recordSize_, clusterSize_);
}

void CNTFSDrive::KeepMessages(CMFTRecord& parser)
{
    // Moving the messages and emptying the parser's list keeps a later Finish on the same parser
    // from copying them twice.
    messages_.insert(messages_.end(), parser.messages.begin(), parser.messages.end());
    parser.messages.clear();
}

// Every exit after a parser has run passes through here, so its messages are kept even when the
// result is a failure.
Result<void> CNTFSDrive::Finish(CMFTRecord& parser, Result<void> result)
{
    KeepMessages(parser);
    return result;
}

Result<void> CNTFSDrive::GetFileInfo(uint32_t tag, std::span<std::byte> record, NTFSFileInfo& info, bool directories)
{
    if (!isOpen_)
        return platform::fail(NotOpen());
    info = NTFSFileInfo{};
    CMFTRecord parser;
    if (auto r = PrepareRecord(parser); !r)
        return Finish(parser, r);
    if (auto r = parser.ExtractData(record, true, directories, 0); !r) {
        info = NTFSFileInfo{};
        return Finish(parser, r);
    }
    // The flags, allocated size and parent reference below are all read from the kept file-name
    // value.
    const platform::ByteReader name(parser.fileNameValue);
    if (parser.hasFileName)
        info.fileName = QString::fromStdU16String(parser.KeptName());
    info.creationTime = fileTimeAt(parser.standardInfo, L::stdinfo::kCreationTime);
    info.modificationTime = fileTimeAt(parser.standardInfo, L::stdinfo::kModificationTime);
    info.mftChangeTime = fileTimeAt(parser.standardInfo, L::stdinfo::kMftChangeTime);
    info.accessTime = fileTimeAt(parser.standardInfo, L::stdinfo::kAccessTime);
    info.fileAttributes = *name.u32le(L::filename::kFlags);
    // Allocated bytes divided into whole clusters, rounded down, never below 1: 10000 bytes in
    // 4096-byte clusters gives 2, and 0 bytes gives 1.
    info.allocatedClusters = std::max<uint64_t>(1, *name.u64le(L::filename::kAllocatedSize) / clusterSize_);
    info.isDeleted = parser.inUse ? 0 : 1;
    info.dataSize = parser.dataSize;
    const uint64_t parent = *name.u64le(L::filename::kParentReference);
    // The low bits under the mask are the parent's record number; the bits above the shift are its
    // sequence number.
    info.parentRecord = parent & L::filename::kRecordNumberMask;
    info.parentSequence = static_cast<uint16_t>(parent >> L::filename::kSequenceShift);
    info.tag = tag;
    info.isDirectory = (parser.recordFlags & L::record::kFlagDirectory) ? 1 : 0;
    info.hasData = parser.hasData ? 1 : 0;
    info.sequenceNumber = parser.sequenceNumber;
    return Finish(parser, {});
}

Result<std::vector<std::byte>> CNTFSDrive::ReadFileData(std::span<std::byte> record, uint64_t maxBytes)
{
    if (!isOpen_)
        return platform::fail(NotOpen());
    CMFTRecord parser;
    auto r = PrepareRecord(parser);
    // ExtractData runs only when PrepareRecord succeeded; either failure passes through Finish so
    // the messages are kept.
    if (r)
        r = parser.ExtractData(record, false, false, maxBytes);
    if (auto done = Finish(parser, std::move(r)); !done)
        return platform::fail(done.error());
    return std::move(parser.dataBuffer);
}

Result<void> CNTFSDrive::CopyFileData(std::span<std::byte> record, const NtfsDataSink& sink,
                                      const NtfsHoleSink& holes)
{
    if (!isOpen_)
        return platform::fail(NotOpen());
    CMFTRecord parser;
    auto r = PrepareRecord(parser);
    if (r)
        r = parser.ExtractDataToFile(record, sink, false, false, holes);
    return Finish(parser, std::move(r));
}

Result<MftRecordPosition> CNTFSDrive::MapMftRecord(uint64_t recordNumber) const
{
    // Goes through mftRuns, which SetMftRuns may have replaced with a full scan's single run.
    return MapRecordThrough(mftRuns, recordNumber);
}

Result<MftRecordPosition> CNTFSDrive::MapRecordThrough(const DataRunList& runs, uint64_t recordNumber) const
{
    uint64_t position = 0;
    // The record's byte position in the table is its number times the record size; a product that
    // overflows 64 bits is refused.
    if (__builtin_mul_overflow(recordNumber, uint64_t(recordSize_), &position))
        return platform::fail(invalid("record number out of range"));
    // Run lengths are bytes, and sparse runs count too. With runs of 8192 and 16384 bytes and
    // 1024-byte records, record 10 sits at byte 10240: past the first run, so 2048 bytes into run
    // 1.
    for (size_t i = 0; i < runs.size(); ++i) {
        if (position < runs[i].length)
            return MftRecordPosition{i, position};
        position -= runs[i].length;
    }
    return platform::fail(invalid("MFT record " + std::to_string(recordNumber) + " lies beyond the MFT's runs"));
}

Result<size_t> CNTFSDrive::ReadClusters(uint64_t cluster, uint64_t byteOffset, std::span<std::byte> buffer) const
{
    if (!isOpen_)
        return platform::fail(NotOpen());
    const auto position = ClusterOnDevice(cluster, byteOffset);
    if (!position)
        return platform::fail(invalid("cluster lies beyond any device"));
    return device_->readAt(*position, buffer);
}

std::optional<uint64_t> CNTFSDrive::ClusterOnDevice(uint64_t cluster, uint64_t byteOffset) const
{
    // The geometry is built fresh on each call from the current volume offset and cluster size.
    NtfsVolumeGeometry geometry;
    geometry.volumeOffset = volumeOffset();
    geometry.clusterBytes = clusterSize_;
    return geometry.deviceByte(cluster, byteOffset);
}

Result<MftRecordBytes> CNTFSDrive::ReadMftRecord(uint64_t recordNumber) const
{
    return ReadMappedRecord(mftRuns, MapMftRecord(recordNumber), recordNumber);
}

Result<MftRecordBytes> CNTFSDrive::ReadTableRecord(uint64_t recordNumber) const
{
    return ReadMappedRecord(tableRuns_, MapRecordThrough(tableRuns_, recordNumber), recordNumber);
}

Result<MftRecordBytes> CNTFSDrive::ReadMappedRecord(const DataRunList& runs, const Result<MftRecordPosition>& start,
                                                    uint64_t recordNumber) const
{
    if (!isOpen_)
        return platform::fail(NotOpen());
    if (!start)
        return platform::fail(start.error());
    MftRecordBytes bytes(recordSize_);
    size_t filled = 0;
    uint64_t position = start->offsetInRun;
    // From the run holding the first byte on, piece by piece in run order: a record spans at
    // most as many runs as it has bytes.
    for (size_t i = start->runIndex; i < runs.size() && filled < bytes.size(); ++i) {
        const DataRun& run = runs[i];
        // Takes whichever is smaller, the rest of the record or the rest of this run. For example,
        // a 1024-byte record 7680 bytes into an 8192-byte run takes 512 bytes here and 512 from
        // the next run.
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(bytes.size() - filled, run.length - position));
        auto target = std::span(bytes).subspan(filled, piece);
        // A sparse piece is not read and keeps the zeros the vector was created with.
        if (!run.sparse) {
            const auto at = ClusterOnDevice(uint64_t(run.lcn), position);
            if (!at)
                return platform::fail(invalid("MFT run lies beyond any device"));
            if (auto r = device_->readExact(*at, target); !r)
                return platform::fail(std::move(Error(r.error()).within("MFT record " + std::to_string(recordNumber))));
        }
        filled += piece;
        // Every run after the first is read from its start.
        position = 0;
    }
    // The runs ended before the record was full.
    if (filled < bytes.size())
        return platform::fail(invalid("MFT record " + std::to_string(recordNumber) + " runs past the MFT's runs"));
    fixUpIfRecord(bytes);
    return bytes;
}

Result<MftRecordBytes> CNTFSDrive::ReadRecordAt(uint64_t cluster, uint64_t byteOffset) const
{
    if (!isOpen_)
        return platform::fail(NotOpen());
    const auto at = ClusterOnDevice(cluster, byteOffset);
    if (!at)
        return platform::fail(invalid("offset lies beyond any device"));
    MftRecordBytes bytes(recordSize_);
    // A short read fails rather than returning a partial record.
    if (auto r = device_->readExact(*at, bytes); !r)
        return platform::fail(r.error());
    fixUpIfRecord(bytes);
    return bytes;
}

Result<void> CNTFSDrive::StreamRecordData(uint64_t recordNumber, const NtfsDataSink& sink)
{
    // Looks the record up through mftRuns, then streams it with no hole sink.
    auto record = ReadMftRecord(recordNumber);
    if (!record)
        return platform::fail(record.error());
    return CopyFileData(*record, sink);
}

uint64_t CNTFSDrive::volumeBytes() const
{
    // UINT64_MAX stands for no partition limit; ntfsVolumeBytes then uses the boot sector's own
    // size.
    uint64_t partitionBytes = UINT64_MAX;
    if (partitionSectors_) {
        // An explicit partition length wins; if its byte count overflows 64 bits it is treated as
        // no limit.
        if (__builtin_mul_overflow(*partitionSectors_, uint64_t(sectorSize_), &partitionBytes))
            partitionBytes = UINT64_MAX;
    } else if (boot_.totalSectors == 0) {
        // With no partition length and a boot sector giving no size, the volume ends at the
        // device's end.
        partitionBytes = DeviceBytesPastStart();
    }
    return ntfsVolumeBytes(boot_, partitionBytes);
}

uint64_t CNTFSDrive::clusterCount() const
{
    // Whole clusters, rounded down; zero until OpenVolume has set a cluster size.
    return clusterSize_ != 0 ? volumeBytes() / clusterSize_ : 0;
}

// Hands over every kept message and leaves the list empty for the next call.
std::vector<std::string> CNTFSDrive::TakeMessages() { return std::exchange(messages_, {}); }
