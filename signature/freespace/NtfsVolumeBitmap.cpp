// The $Bitmap of an NTFS volume through the NTFS reader: record 6's unnamed data stream, read at
// any offset through all of its runs (sparse runs as zeros), or held whole when it is resident;
// record 6 is found by its place when the table's record 0 cannot be used.
#include "signature/freespace/NtfsBitmapSource.h"

#include "disk/ntfs/CMFTRecord.h"
#include "disk/ntfs/CNTFSDrive.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr uint64_t kBitmapRecord = 6;
constexpr uint64_t kMaxResidentBytes = 64 * 1024;

class NtfsVolumeBitmap : public NtfsBitmapSource {
public:
    NtfsVolumeBitmap(NtfsVolumeGeometry volume, DataRunList runs, uint64_t sizeBytes, std::vector<std::byte> resident)
        : volume_(std::move(volume)), runs_(std::move(runs)), sizeBytes_(sizeBytes), resident_(std::move(resident))
    {
    }

    uint64_t clusterBytes() const override { return volume_.clusterBytes; }
    uint64_t bitmapBytes() const override { return sizeBytes_; }

    platform::Result<size_t> readBitmap(uint64_t offset, std::span<std::byte> buffer) const override
    {
        if (offset >= sizeBytes_)
            return size_t{0};
        buffer = buffer.first(static_cast<size_t>(std::min<uint64_t>(buffer.size(), sizeBytes_ - offset)));
        if (runs_.empty()) {
            const auto from = resident_.begin() + static_cast<ptrdiff_t>(std::min<uint64_t>(offset, resident_.size()));
            const auto n = std::min<size_t>(buffer.size(), static_cast<size_t>(resident_.end() - from));
            std::copy_n(from, n, buffer.begin());
            return n;
        }
        size_t done = 0;
        uint64_t runStart = 0; // stream offset of the current run
        for (const DataRun& run : runs_) {
            if (done == buffer.size())
                break;
            const uint64_t at = offset + done;
            if (at >= runStart + run.length) {
                runStart += run.length;
                continue;
            }
            const uint64_t inRun = at - runStart;
            auto piece = buffer.subspan(done, static_cast<size_t>(std::min<uint64_t>(buffer.size() - done, run.length - inRun)));
            if (run.sparse || run.lcn < 0) {
                std::fill(piece.begin(), piece.end(), std::byte{0});
            } else {
                const uint64_t deviceByte = volume_.volumeOffset + uint64_t(run.lcn) * volume_.clusterBytes + inRun;
                auto read = volume_.device->readExact(deviceByte, piece);
                if (!read)
                    return done > 0 ? platform::Result<size_t>(done) : platform::fail(read.error());
            }
            done += piece.size();
            runStart += run.length;
        }
        return done;
    }

private:
    NtfsVolumeGeometry volume_;
    DataRunList runs_;
    uint64_t sizeBytes_;
    std::vector<std::byte> resident_;
};

std::string why(const platform::Error& error)
{
    return error.context.empty() ? error.message() : error.context + ": " + error.message();
}

bool namedBitmap(const CMFTRecord& parser)
{
    const platform::ByteReader value(parser.fileNameValue);
    const std::u16string_view expected = u"$Bitmap";
    if (!parser.hasFileName || value.u8(ntfs_layout::filename::kNameLength) != expected.size())
        return false;
    for (size_t i = 0; i < expected.size(); ++i)
        if (value.u16le(ntfs_layout::filename::kName + 2 * i) != expected[i])
            return false;
    return true;
}

// Record 6 through the table's runs; when record 0 cannot give them, by its place from the
// table's first cluster (the boot sector's), the way the full scan reads records: the table's
// first records lie in its first run.
platform::Result<MftRecordBytes> readBitmapRecord(CNTFSDrive& drive)
{
    const uint64_t mftCluster = drive.bootSector().mftCluster;
    if (drive.LoadMFT(mftCluster))
        return drive.ReadMftRecord(kBitmapRecord);
    auto record = drive.ReadRecordAt(mftCluster, kBitmapRecord * drive.recordSize());
    if (!record)
        return platform::fail(std::move(platform::Error(record.error()).within("MFT record 6")));
    return record;
}

NtfsBitmapLoad openVolumeBitmap(const platform::DevicePtr& device, uint64_t volumeStartByte, uint64_t lengthBytes)
{
    NtfsBitmapLoad load;
    load.volumeBytes = lengthBytes;
    CNTFSDrive drive;
    drive.SetDriveHandle(device);
    drive.SetStartSector(volumeStartByte / platform::kSectorBytes);
    drive.SetPartitionSectors(lengthBytes / platform::kSectorBytes);
    if (auto opened = drive.OpenVolume(); !opened) {
        load.failure = why(opened.error());
        return load;
    }
    load.volumeBytes = drive.volumeBytes();
    auto record = readBitmapRecord(drive);
    if (!record) {
        load.failure = why(record.error());
        return load;
    }
    CMFTRecord parser;
    parser.SetDriveHandle(device);
    if (auto r = parser.SetRecordInfo(drive.volumeOffset(), drive.recordSize(), drive.clusterSize()); !r) {
        load.failure = why(r.error());
        return load;
    }
    auto copy = *record;
    if (auto parsed = parser.LoadRunList(copy, false, false); !parsed) {
        load.failure = "MFT record 6: " + why(parsed.error());
        return load;
    }
    if (!namedBitmap(parser)) {
        load.failure = "MFT record 6 is not the $Bitmap";
        return load;
    }
    if (!parser.hasData || parser.dataSize == 0) {
        load.failure = "the $Bitmap holds no bits";
        return load;
    }
    NtfsVolumeGeometry volume{device, drive.volumeOffset(), drive.clusterSize(), drive.clusterCount()};
    std::vector<std::byte> resident;
    uint64_t covered = 0;
    for (const DataRun& run : parser.runList)
        covered += run.length;
    if (parser.runList.empty()) {
        // A tiny volume's bitmap can be resident in its record, which is read already.
        auto data = drive.ReadFileData(*record, kMaxResidentBytes);
        if (!data) {
            load.failure = "the $Bitmap: " + why(data.error());
            return load;
        }
        resident = std::move(*data);
        covered = resident.size();
    }
    // Bits the runs do not cover are unknown, so they are left out (their clusters count as free).
    load.bitmap = std::make_unique<NtfsVolumeBitmap>(std::move(volume), std::move(parser.runList),
                                                     std::min(parser.dataSize, covered), std::move(resident));
    return load;
}

} // namespace

NtfsBitmapOpener defaultNtfsBitmapOpener()
{
    return openVolumeBitmap;
}
