// The frame of a fast or full scan: the entry checks, opening the disk, and the choice of reader.
#include "disk/scan/FileScanJob.h"

#include "disk/fat/FatScanJob.h"
#include "disk/ntfs/NtfsScanJob.h"
#include "disk/scan/ScanTreeBuilder.h"
#include "platform/DiskCatalogue.h"

#include <new>

namespace {

platform::Result<platform::DevicePtr> openScanDevice(const PartitionRecord& record)
{
    if (record.devicePath.empty())
        return platform::openPhysicalDisk(record.diskNumber);
    return platform::Device::open(record.devicePath);
}

} // namespace

QString AdministratorRightsText()
{
    return QStringLiteral("Reading disks needs root rights, and this program was started without them.\n"
                          "Start it as root: sudo qorvane-recovery, or pkexec qorvane-recovery.\n"
                          "To read disk image files instead, list them in QORVANE_DISK_IMAGES (paths separated "
                          "by ':').");
}

ScanMessageBox OpenFailureMessage(const platform::Error& error)
{
    if (error.code == platform::win::AccessDenied)
        return {AdministratorRightsText(), QString(), ScanMessageIcon::Exclamation};
    return {QString::fromStdString(error.message()), QStringLiteral("Error in CreateFile (scan)"),
            ScanMessageIcon::Hand};
}

ScanOutcome RunFileScan(const ScanRequest& request, const ScanControl& control)
{
    ScanOutcome outcome;
    outcome.totalLabel = request.totalLabel;
    outcome.deletedLabel = request.deletedLabel;
    ScanTreeBuilder tree;
    auto finish = [&]() -> ScanOutcome {
        outcome.root = tree.takeRoot();
        return std::move(outcome);
    };

    if (request.rootSelected) {
        outcome.messages.push_back({request.selectDriveText, request.selectDriveText, ScanMessageIcon::None});
        return finish();
    }
    if (!request.partition)
        return finish();
    const PartitionRecord& record = *request.partition;
    const bool fat = isFatCode(record.fsCode);
    outcome.reader = fat ? ScanReader::Fat : ScanReader::Ntfs;
    // An optical disc holds neither reader's file system: only the RAW scan reads it.
    if (record.fsCode == fs_code::Optical) {
        outcome.messages.push_back(NotFatOrNtfsMessage());
        return finish();
    }

    auto device = openScanDevice(record);
    if (!device) {
        outcome.messages.push_back(OpenFailureMessage(device.error()));
        return finish();
    }
    outcome.device = *device;
    try {
        if (fat)
            ScanFatVolume(record, *device, tree, control, outcome);
        else
            ScanNtfsVolume(request, *device, tree, control, outcome);
    } catch (const std::bad_alloc&) {
        // Memory ran out on a huge volume: the scan ends and shows what it found, like a stop.
        outcome.stoppedEarly = true;
    }
    return finish();
}
