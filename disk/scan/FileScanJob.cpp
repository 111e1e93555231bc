// The frame of a fast or full scan: the entry checks, opening the disk, and the choice of reader.
#include "disk/scan/FileScanJob.h"

#include "disk/fat/FatScanJob.h"
#include "disk/ntfs/NtfsScanJob.h"
#include "disk/scan/ScanTreeBuilder.h"
#include "platform/DiskCatalogue.h"

#include <QDir>

#include <algorithm>
#include <new>

namespace {

platform::Result<platform::DevicePtr> openScanDevice(const PartitionRecord& record)
{
    if (record.devicePath.empty())
        return platform::openPhysicalDisk(record.diskNumber);
    return platform::Device::open(record.devicePath);
}

// A word for a shell: quoted unless it holds only characters that a shell takes as they stand.
QString shellWord(const QString& word)
{
    const auto plain = [](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || QStringView(u"_@%+=:,./-").contains(c);
    };
    if (!word.isEmpty() && std::all_of(word.begin(), word.end(), plain))
        return word;
    return QLatin1Char('\'') + QString(word).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

} // namespace

// Plain sudo and pkexec leave the user's display behind, and the program is not on the PATH: the
// commands name it by its path and keep the display, as the README's start as root does. The long
// one is continued over lines, so that a message box does not wrap it inside a path.
QString AdministratorRightsText(const QString& programPath)
{
    QString xauthority = qEnvironmentVariable("XAUTHORITY");
    if (xauthority.isEmpty())
        xauthority = QDir::homePath() + QStringLiteral("/.Xauthority");
    return QStringLiteral("Reading disks needs root rights, and this program was started without them.\n"
                          "Start it as root, keeping your display:\n"
                          "    sudo -E %1\n"
                          "or\n"
                          "    pkexec env DISPLAY=%2 \\\n"
                          "      XAUTHORITY=%3 \\\n"
                          "      %1\n"
                          "To read disk image files instead, list them in QORVANE_DISK_IMAGES (paths separated "
                          "by ':').")
        .arg(shellWord(programPath), shellWord(qEnvironmentVariable("DISPLAY")), shellWord(xauthority));
}

ScanMessageBox OpenFailureMessage(const platform::Error& error, const QString& programPath)
{
    if (error.code == platform::win::AccessDenied)
        return {AdministratorRightsText(programPath), QString(), ScanMessageIcon::Exclamation};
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
        outcome.messages.push_back(OpenFailureMessage(device.error(), request.programPath));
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
