// Parent folder records read through the volume reader, by record number or by block index.
#include "disk/ntfs/NtfsDriveParentLookup.h"

namespace {

bool isRejected(const platform::Error& error) { return error.code == platform::win::InvalidParameter; }

} // namespace

platform::Result<NtfsParentFolder> NtfsDriveParentLookup::describeFolder(uint64_t recordNumber)
{
    auto bytes = readRecord(recordNumber);
    if (!bytes)
        return isRejected(bytes.error()) ? platform::Result<NtfsParentFolder>{} : platform::fail(bytes.error());
    NTFSFileInfo info;
    if (auto r = drive_.GetFileInfo(static_cast<uint32_t>(recordNumber), *bytes, info, true); !r)
        return isRejected(r.error()) ? platform::Result<NtfsParentFolder>{} : platform::fail(r.error());
    return NtfsParentFolder{info.fileName, {info.parentRecord, info.parentSequence}, info.sequenceNumber,
                            !info.isDeleted};
}

platform::Result<MftRecordBytes> NtfsDriveParentLookup::readRecord(uint64_t recordNumber) const
{
    auto byNumber = drive_.ReadTableRecord(recordNumber);
    // Only a full scan has put its one run from the table's first cluster in place of the
    // table's runs.
    const bool fullScan = drive_.mftRuns.size() == 1 && drive_.mftRuns != drive_.tableRuns();
    if (byNumber || !isRejected(byNumber.error()) || !fullScan)
        return byNumber;
    // A parent number from a deleted record may be anything: one that leads past the partition
    // or the device's end is no folder (the file goes under "?"), not a failed scan.
    const auto noFolder = platform::fail(platform::Error::fromCode(
        platform::win::InvalidParameter, "MFT record " + std::to_string(recordNumber) + " lies beyond the partition"));
    const DataRun& blocks = drive_.mftRuns.front();
    uint64_t offset = 0;
    if (__builtin_mul_overflow(recordNumber, uint64_t(drive_.recordSize()), &offset) || offset >= blocks.length)
        return noFolder;
    auto byBlock = drive_.ReadRecordAt(uint64_t(blocks.lcn), offset);
    return byBlock ? byBlock : noFolder;
}
