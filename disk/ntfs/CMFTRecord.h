// Parser of one NTFS FILE record (1024 or 4096 bytes) held in memory: fix-up, attribute walk, the kept
// standard information and file name, and the record's file data (its unnamed $DATA stream) as
// runs, in memory or streamed to a sink. A CMFTRecord parses one record in its life.
#pragma once

#include "disk/ntfs/DataRun.h"
#include "disk/ntfs/NtfsRecordLayout.h"
#include "disk/ntfs/NtfsStreamReader.h"
#include "platform/ByteReader.h"
#include "platform/Device.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CMFTRecord {
public:
    CMFTRecord() = default;
    virtual ~CMFTRecord() = default;
    CMFTRecord(const CMFTRecord&) = delete;
    CMFTRecord& operator=(const CMFTRecord&) = delete;

    // The device non-resident values are read from (shared, read-only).
    void SetDriveHandle(platform::DevicePtr device);
    // Geometry: device byte of the volume's cluster 0, record size and cluster size in bytes.
    // A zero record size ("ERROR_INVALID_PARAMETER2") or cluster size ("ERROR_INVALID_PARAMETER4")
    // is refused with 87 and a message, storing nothing.
    platform::Result<void> SetRecordInfo(uint64_t volumeOffset, uint32_t recordSize, uint32_t clusterSize);
    // The volume's cluster count: data runs reaching past it fail instead of being read.
    void SetClusterCount(uint64_t clusters) { volume_.clusterCount = clusters; }

    // The three entry points. Each fixes the record up in the caller's buffer (which must hold at
    // least the record size), checks the "FILE" signature, keeps the in-use flag and walks the
    // attributes. `listing` gathers the description only and stops at once on an in-use record
    // unless `directories` is set; `directories` stops at once on a record that is no folder.
    // Failures: 87 for a record the parser rejects (with a message for a short or null buffer),
    // else the device's error.
    //
    // Runs mode: the data stream's runs into runList; nothing read from the volume.
    platform::Result<void> LoadRunList(std::span<std::byte> record, bool listing, bool directories);
    // Read mode: the data stream into dataBuffer, refused (8) when larger than maxDataBytes.
    // List mode when `listing` is set: nothing read.
    platform::Result<void> ExtractData(std::span<std::byte> record, bool listing, bool directories,
                                       uint64_t maxDataBytes);
    // Copy mode: the data stream, exactly dataSize bytes, handed to `sink` in chunks; stretches
    // without clusters go to `holes` when given, else to `sink` as zeros.
    platform::Result<void> ExtractDataToFile(std::span<std::byte> record, const NtfsDataSink& sink,
                                             bool listing = false, bool directories = false,
                                             const NtfsHoleSink& holes = {});

    // Results, read directly after a call; whatever was gathered before a failure stays.
    std::array<std::byte, ntfs_layout::stdinfo::kKeptBytes> standardInfo{};
    // The last Win32/POSIX file-name value of the record, or its DOS name when it has no other.
    std::array<std::byte, ntfs_layout::filename::kKeptBytes> fileNameValue{};
    bool hasFileName = false;
    std::vector<std::byte> dataBuffer;  // read mode: exactly dataSize bytes
    uint64_t dataSize = 0;              // size of the unnamed data stream, 0 when there is none
    bool hasData = false;               // an unnamed data stream was found
    uint8_t inUse = 0;
    uint16_t recordFlags = 0;           // header flags: in use, directory
    uint16_t sequenceNumber = 0;        // header: NTFS raises it by one each time it frees the record
    uint64_t baseRecord = 0;            // header: the base record's reference; 0 in a base record
    DataRunList runList;                // runs mode: the first unnamed data attribute's runs
    // Runs mode: every non-resident piece of the unnamed data stream in the record, in record
    // order. A stream too long for one record is split into pieces, each from its own first VCN.
    struct DataPiece {
        uint64_t firstVcn = 0;
        uint64_t lastVcn = 0;
        DataRunList runs;
    };
    std::vector<DataPiece> dataPieces;
    // Runs mode: the record has an attribute list (the first one is kept for ReadAttributeList).
    bool hasAttributeList = false;

    // The kept file name's characters; empty when none was kept.
    std::u16string KeptName() const;
    // The value of the record's attribute list, resident or read through its runs; refused (8)
    // above the 256 KiB NTFS allows. Only who follows the list pays for reading it.
    platform::Result<std::vector<std::byte>> ReadAttributeList() const;

    // The message boxes the parse asks for (text and caption alike, stop icon), in order.
    std::vector<std::string> messages;

    // Largest standard-information or file-name value read when stored non-resident.
    static constexpr uint64_t kMaxMetadataValueBytes = 64 * 1024;

private:
    enum class Mode { Runs, Read, Copy };
    struct Action {
        Mode mode;
        bool listing;
        bool directories;
        uint64_t maxDataBytes;
        const NtfsDataSink* sink;
        const NtfsHoleSink* holes;
    };

    platform::Result<void> Parse(std::span<std::byte> record, const Action& action);
    platform::Result<void> WalkAttributes(const platform::ByteReader& record, const Action& action);
    platform::Result<void> HandleAttribute(uint32_t type, const platform::ByteReader& attribute,
                                           const Action& action);
    platform::Result<void> KeepStandardInfo(const platform::ByteReader& attribute);
    platform::Result<void> KeepFileName(const platform::ByteReader& attribute);
    void KeepAttributeList(const platform::ByteReader& attribute);
    platform::Result<void> KeepDataPiece(const platform::ByteReader& attribute);
    platform::Result<void> HandleData(const platform::ByteReader& attribute, const Action& action);
    platform::Result<DataRunList> DecodeDataRuns(const platform::ByteReader& attribute) const;
    platform::Result<NtfsStreamShape> StreamShape(const platform::ByteReader& attribute) const;
    platform::Result<std::vector<std::byte>> ReadAttributeValue(const platform::ByteReader& attribute,
                                                               uint64_t maxBytes) const;
    platform::Result<void> WriteAttributeValue(const platform::ByteReader& attribute, const NtfsDataSink& sink,
                                               const NtfsHoleSink& holes) const;
    platform::Result<void> Reject(const std::string& what) const;

    NtfsVolumeGeometry volume_;
    uint32_t recordSize_ = 0;
    std::vector<std::byte> attributeListAttribute_; // the attribute's own bytes, header included
    std::array<std::byte, ntfs_layout::filename::kKeptBytes> dosName_{};
    bool hasDosName_ = false;
};
