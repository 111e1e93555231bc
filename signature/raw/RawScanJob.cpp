// RAW scan job: device open, map load, sweep, hits to nodes.
#include "signature/raw/RawScanJob.h"

#include "signature/freespace/FatFreeSpaceMap.h"
#include "signature/freespace/NtfsFreeSpaceMap.h"
#include "signature/sweep/SignatureSweep.h"

#include <algorithm>

namespace {

struct MapLoad {
    std::unique_ptr<FreeSpaceMap> map;
    std::optional<ScanMessage> message;
    std::optional<uint64_t> volumeBytes; // where the file system ends, when it says
};

// Said when an NTFS volume's $Bitmap cannot be used: the sweep then takes every unit as free, so
// what it finds is no longer only deleted files.
ScanMessage wholeVolumeSwept(const std::string& why)
{
    const QString text = QStringLiteral("The free-space map ($Bitmap) of this NTFS volume cannot be read (%1).\n"
                                        "The RAW scan searched the whole volume instead, so what it finds includes "
                                        "files that are still in use.")
                             .arg(QString::fromStdString(why));
    return {text, QStringLiteral("Scan Disk"), false, false};
}

MapLoad loadMap(FreeMapKind kind, const UnitDevice& device, const NtfsBitmapOpener& ntfsBitmap)
{
    switch (kind) {
    case FreeMapKind::Fat12:
    case FreeMapKind::Fat16:
    case FreeMapKind::Fat32: {
        FatMapLoad fat = loadFatFreeSpaceMap(device);
        MapLoad load{std::move(fat.map), std::nullopt, std::nullopt};
        if (fat.message)
            load.message = ScanMessage{*fat.message, *fat.message, true, false};
        return load;
    }
    case FreeMapKind::Ntfs: {
        if (!ntfsBitmap)
            break;
        const uint64_t ub = device.unitBytes();
        NtfsBitmapLoad ntfs = ntfsBitmap(device.device(), device.partitionStart() * ub, device.areaUnits() * ub);
        if (!ntfs.bitmap)
            return {std::make_unique<AllFreeMap>(), wholeVolumeSwept(ntfs.failure), ntfs.volumeBytes};
        return {std::make_unique<NtfsFreeSpaceMap>(std::move(ntfs.bitmap), ub), std::nullopt, ntfs.volumeBytes};
    }
    case FreeMapKind::None:
        break;
    }
    return {std::make_unique<AllFreeMap>(), std::nullopt, std::nullopt};
}

void addOpenFailure(RawScanOutcome& outcome, const platform::Error& error)
{
    const QString title = QStringLiteral("Error while opening disk");
    outcome.messages.push_back({title, title, true, false});
    outcome.messages.push_back({QString::fromStdString(error.message()), QStringLiteral("GetLastError"), true, false});
}

// The partition table's sector count is not trusted beyond the device: units past its end can
// never be read, and sweeping a damaged entry's claimed terabytes of them would take hours.
uint64_t areaUnitsOnDevice(uint64_t claimedUnits, uint64_t startUnit, uint64_t unitBytes, uint64_t deviceBytes)
{
    const uint64_t deviceUnits = deviceBytes / unitBytes + (deviceBytes % unitBytes != 0);
    return startUnit >= deviceUnits ? 0 : std::min(claimedUnits, deviceUnits - startUnit);
}

} // namespace

RawScanOutcome RunRawScan(const RawScanRequest& request, const SignatureTable& table, const ScanControl& control,
                          const NtfsBitmapOpener& ntfsBitmap)
{
    RawScanOutcome outcome;
    outcome.root.reset(makeResultRoot());
    outcome.scannedEntryText = request.entryText;
    outcome.session = std::make_shared<RawScanSession>();
    if (request.isRoot) {
        outcome.messages.push_back({request.selectDriveText, request.selectDriveText, false, true});
        outcome.refused = true;
        return outcome;
    }
    if (!request.hasRecord) {
        outcome.refused = true;
        return outcome;
    }

    const PartitionRecord& record = request.record;
    const bool optical = record.diskNumber == -1;
    const uint32_t sectorsPerUnit = optical ? std::max<uint32_t>(1, record.bytesPerSector >> 9) : 1;
    const uint64_t partitionStart = optical ? 0 : record.startSector;
    auto device = platform::Device::open(record.devicePath);
    if (!device) {
        addOpenFailure(outcome, device.error());
        return outcome;
    }
    // An entry that stands for the whole device (a volume without a partition table, an optical
    // drive) counts whole sectors only; its area is the device, with a partial last unit.
    const uint64_t claimedUnits = record.wholeDisk || optical ? UINT64_MAX : record.sectorCount;
    UnitDevice units(*device, partitionStart, sectorsPerUnit,
                     areaUnitsOnDevice(claimedUnits, partitionStart, sectorsPerUnit * 512u, (*device)->sizeBytes()));
    const FreeMapKind kind = optical ? FreeMapKind::None : freeMapKindForFsCode(record.fsCode);
    MapLoad map = loadMap(kind, units, ntfsBitmap);
    if (map.message)
        outcome.messages.push_back(*map.message);
    // Past the volume's end lies no part of it (a boot sector smaller than its partition): the
    // sweep stops where the fast and full scans do.
    if (map.volumeBytes) {
        const uint64_t ub = units.unitBytes();
        const uint64_t volumeUnits = *map.volumeBytes / ub + (*map.volumeBytes % ub != 0);
        if (volumeUnits < units.areaUnits())
            units = UnitDevice(*device, partitionStart, sectorsPerUnit, volumeUnits);
    }

    SweepResult sweep = SweepVolume(units, *map.map, table, control);
    outcome.stopped = sweep.stopped;
    outcome.root->children.reserve(sweep.hits.size());
    for (size_t i = 0; i < sweep.hits.size(); ++i) {
        if (control.abandoned())
            break;
        const RawHit& hit = sweep.hits[i];
        // Named "%i." with i + 1, then the type name ("1.jpeg", "5."), made when the name is read.
        auto* node = new FileNode(i, hit.typeName());
        node->size = hit.size;
        outcome.root->AddChild(node);
        control.counts(i, i + 1);
    }
    outcome.deletedFiles = outcome.root->children.size();
    outcome.totalFiles = sweep.hits.size();
    outcome.session = std::make_shared<RawScanSession>(std::move(units), std::move(sweep.hits));
    return outcome;
}
