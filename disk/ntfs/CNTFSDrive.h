// An NTFS volume on a shared read-only device: checks the boot sector, loads the master file
// table's runs, reads FILE records by number or by volume position, and describes a record or
// reads its file data (the unnamed $DATA stream).
//
// Results are platform::Result; the Error's `code` is the Windows number callers compare:
//   12  the drive is not open (Open has not succeeded since SetDriveHandle)
//   15  the boot sector does not carry "NTFS"
//   87  the geometry or a record was rejected (also record sizes other than 1024 and 4096 bytes)
//    8  data larger than the caller's limit
//   else the device's error (hostErrno and hostText kept for the message).
// Calling order: SetDriveHandle, SetStartSector, Open, then any of the rest, one at a time.
#pragma once

#include "disk/ntfs/CMFTRecord.h"
#include "disk/ntfs/DataRun.h"
#include "disk/ntfs/NTFSFileInfo.h"
#include "disk/ntfs/NtfsAttributeList.h"
#include "disk/ntfs/NtfsBootSector.h"
#include "disk/ntfs/NtfsRecordLayout.h"
#include "disk/ntfs/NtfsStreamReader.h"
#include "platform/Device.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One FILE record as read from the volume: recordSize() bytes.
using MftRecordBytes = std::vector<std::byte>;

// Where record N of the master file table lies: the run holding its first byte.
struct MftRecordPosition {
    size_t runIndex = 0;       // that run's index in mftRuns
    uint64_t offsetInRun = 0;  // byte offset of the record inside the run
};

class CNTFSDrive {
public:
    CNTFSDrive() = default;
    virtual ~CNTFSDrive() = default;
    CNTFSDrive(const CNTFSDrive&) = delete;
    CNTFSDrive& operator=(const CNTFSDrive&) = delete;

    // The device to read (the caller keeps its own reference); the drive is closed until Open.
    void SetDriveHandle(platform::DevicePtr device);
    // First sector of the partition on the device, in sectors of sectorSize bytes.
    void SetStartSector(uint64_t startSector, uint32_t sectorSize = 512);
    // The partition's length, in sectors of sectorSize bytes: the volume never reaches past it.
    void SetPartitionSectors(uint64_t sectorCount) { partitionSectors_ = sectorCount; }
    // OpenVolume, then LoadMFT at the boot sector's MFT cluster; a failed load closes the drive.
    platform::Result<void> Open();
    // Reads the boot sector (15 when not NTFS) and takes the cluster and record sizes: the drive
    // is open, with no runs yet. A record size other than 1024 or 4096 bytes fails with 87 and a
    // message.
    platform::Result<void> OpenVolume();
    // Loads the MFT's runs from its own record 0 at the given cluster (12 when not open) and from
    // the extension records its attribute list names, cut to what the volume can hold. Fails
    // (87 or the device's error, within "MFT record 0") when the record cannot be read or parsed,
    // lists no runs inside the volume, or is not the table's own (its data does not start where
    // it lies, or it bears another name than "$MFT"); the drive stays open without runs then, so
    // that blocks can still be read by their position. Pieces that cannot be followed leave the
    // runs short of the table: tableGap() says why.
    platform::Result<void> LoadMFT(uint64_t mftFirstCluster);

    // Describes the record in `record` (fixed up in place). `info` is cleared first, so a
    // failure leaves it empty. An in-use record gives only its flags unless `directories` is set;
    // with `directories`, a record that is no folder gives only its flags.
    platform::Result<void> GetFileInfo(uint32_t tag, std::span<std::byte> record, NTFSFileInfo& info,
                                       bool directories);
    // The record's file data in memory, exactly its data size; refused (8) above maxBytes.
    // Empty when the record has no unnamed data stream.
    platform::Result<std::vector<std::byte>> ReadFileData(std::span<std::byte> record, uint64_t maxBytes);
    // The record's file data, exactly its data size, in chunks of at most
    // kNtfsStreamChunkBytes handed to `sink` in order (stretches without clusters to `holes`
    // when given); a short read is a failure.
    platform::Result<void> CopyFileData(std::span<std::byte> record, const NtfsDataSink& sink,
                                        const NtfsHoleSink& holes = {});

    // Record N's position through the MFT's runs; 87 when N lies beyond them.
    platform::Result<MftRecordPosition> MapMftRecord(uint64_t recordNumber) const;
    // Reads buffer.size() bytes from `byteOffset` bytes past the start of volume cluster
    // `cluster` (the offset need not end on a cluster); returns the bytes read (fewer at the
    // device's end), 87 when the position lies beyond any device.
    platform::Result<size_t> ReadClusters(uint64_t cluster, uint64_t byteOffset, std::span<std::byte> buffer) const;

    // THE way to read MFT record N: its exact bytes through the MFT's runs, for any cluster size,
    // also when the record spans two runs (a sparse stretch reads as zeros), fixed up when it is
    // a FILE record with a sane update-sequence array (else returned as read, for the parser to
    // reject). A short read fails.
    platform::Result<MftRecordBytes> ReadMftRecord(uint64_t recordNumber) const;
    // Record N read the same way through the runs LoadMFT found, also after a full scan put its
    // one run in their place (87 when none were loaded).
    platform::Result<MftRecordBytes> ReadTableRecord(uint64_t recordNumber) const;
    // The record-sized block `byteOffset` bytes past the start of volume cluster `cluster` (the
    // full scan's blocks), fixed up likewise. A short read fails.
    platform::Result<MftRecordBytes> ReadRecordAt(uint64_t cluster, uint64_t byteOffset) const;
    // Record N's file data by number, streamed as CopyFileData does.
    platform::Result<void> StreamRecordData(uint64_t recordNumber, const NtfsDataSink& sink);

    // The full scan counts records as record-sized blocks from the MFT's first cluster: it puts
    // one run in place of the loaded ones, and later lookups by number go through it.
    void SetMftRuns(DataRunList runs) { mftRuns = std::move(runs); }
    // The runs LoadMFT found; empty when it failed. A full scan leaves them.
    const DataRunList& tableRuns() const { return tableRuns_; }
    // Why the runs LoadMFT found end before the table's data size: a piece of the table that
    // could not be followed. None when they cover the table.
    const std::optional<std::string>& tableGap() const { return tableGap_; }

    // The message boxes the parser asked for since the last call (text and caption alike).
    std::vector<std::string> TakeMessages();

    bool isOpen() const { return isOpen_; }
    uint64_t partitionStart() const { return partitionStart_; }
    uint32_t sectorSize() const { return sectorSize_; }
    uint32_t clusterSize() const { return clusterSize_; }
    // Bytes of one FILE record, from the boot sector; meaningful once Open has succeeded.
    uint32_t recordSize() const { return recordSize_; }
    uint64_t volumeOffset() const { return partitionStart_ * sectorSize_; }
    uint64_t mftDataSize() const { return mftDataSize_; }
    // The volume's length in bytes (ntfsVolumeBytes): the boot sector's, cut to the partition's.
    // Without a partition length, a boot sector that gives no size ends at the device's end.
    uint64_t volumeBytes() const;
    // Whole clusters of the volume: data runs reaching past them lie outside it.
    uint64_t clusterCount() const;
    // The boot sector as Open read it; meaningful once Open has succeeded.
    const NtfsBootSector& bootSector() const { return boot_; }
    const platform::DevicePtr& device() const { return device_; }

    DataRunList mftRuns; // the MFT's runs, in file order

private:
    platform::Result<void> PrepareRecord(CMFTRecord& parser) const;
    void KeepMessages(CMFTRecord& parser);
    platform::Result<void> Finish(CMFTRecord& parser, platform::Result<void> result);
    platform::Result<MftRecordPosition> MapRecordThrough(const DataRunList& runs, uint64_t recordNumber) const;
    // The table's runs from record 0 (parsed in runs mode) on, in CNTFSDriveTable.cpp.
    platform::Result<void> TakeTableRuns(const CMFTRecord& record0, uint64_t mftFirstCluster);
    platform::Result<DataRunList> TablePiece(const CMFTRecord& record0, const NtfsAttributeListEntry& entry,
                                             uint64_t nextVcn);
    platform::Result<std::unique_ptr<CMFTRecord>> ReadListedRecord(const NtfsAttributeListEntry& entry);
    platform::Result<void> CheckTableName(const CMFTRecord& record0, const std::vector<NtfsAttributeListEntry>& entries,
                                          bool listRead);
    // Record N's bytes from `start`, its position in `runs`.
    platform::Result<MftRecordBytes> ReadMappedRecord(const DataRunList& runs,
                                                      const platform::Result<MftRecordPosition>& start,
                                                      uint64_t recordNumber) const;
    // Bytes the table can take up: the volume's clusters, and no more than the device holds past
    // the volume's start.
    uint64_t TableByteLimit() const;
    uint64_t DeviceBytesPastStart() const;
    // Device byte `byteOffset` bytes past the start of a volume cluster; nullopt when it lies
    // beyond any device (a negative LCN taken as unsigned does too).
    std::optional<uint64_t> ClusterOnDevice(uint64_t cluster, uint64_t byteOffset = 0) const;
    platform::Error NotOpen() const;

    platform::DevicePtr device_;
    uint64_t partitionStart_ = 0;
    uint32_t sectorSize_ = 512;
    std::optional<uint64_t> partitionSectors_;
    uint32_t clusterSize_ = 0;
    uint32_t recordSize_ = ntfs_layout::kSmallRecordBytes;
    bool isOpen_ = false;
    uint64_t mftDataSize_ = 0;
    DataRunList tableRuns_;
    std::optional<std::string> tableGap_;
    NtfsBootSector boot_;
    std::vector<std::string> messages_;
};
