// The FAT path of the fast and full scans (they are the same on FAT): the reader's walk from the
// root folder, which a user's stop does not cut short.
#include "disk/fat/FatScanJob.h"

#include "disk/fat/FatReader.h"

void ScanFatVolume(const PartitionRecord& record, platform::DevicePtr device, ScanTreeBuilder& tree,
                   const ScanControl& control, ScanOutcome& outcome)
{
    auto opened = FatOpenVolume(std::move(device), platform::sectorsToBytes(record.startSector), record.sizeBytes());
    if (!opened) {
        // A boot sector the reader cannot use: an empty result, as the walk would give, and why.
        if (opened.error().code == platform::win::InvalidDrive)
            outcome.messages.push_back(UnusableFatBootSectorMessage(QString::fromStdString(opened.error().message())));
        outcome.device.reset(); // no reader is left for Preview and Recover
        return;
    }
    auto volume = std::make_shared<FatVolume>(std::move(*opened));
    if (FatScanVolume(*volume, tree.root(), &control)) {
        outcome.recordsSeen = volume->entryCount;
        outcome.filesListed = volume->deletedCount;
        outcome.stoppedEarly = volume->abandoned;
    }
    outcome.fatVolume = std::move(volume);
}

