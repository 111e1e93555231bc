// Choosing the copy-out by scan mode and file system.
#include "disk/recovery/RecoverySource.h"

#include "disk/ntfs/CNTFSDrive.h"
#include "disk/fat/FatCopyOut.h"
#include "disk/ntfs/NtfsCopyOut.h"
#include "disk/partitions/PartitionRecord.h"
#include "disk/scan/ScanRequest.h"

std::optional<RecoveryPlan> PlanRecovery(const RecoverySource& source, platform::DestinationFolder& destination)
{
    if (source.scanMode == scan_mode::Raw)
        return std::nullopt; // hits are copied by the signature scan's own copier (signature/raw/RawHitCopyOut.h)
    if (source.fsCode == fs_code::Ntfs && source.ntfsDrive && source.ntfsDrive->isOpen()) {
        std::shared_ptr<CNTFSDrive> drive = source.ntfsDrive;
        return RecoveryPlan{[drive, &destination](const FileNode& file) {
                                return RecoverNtfsFile(file, *drive, destination);
                            },
                            RecoveryWalkRules{}};
    }
    if (isFatCode(source.fsCode) && source.fatVolume && source.fatVolume->device && source.fatVolume->fatType != 0) {
        std::shared_ptr<FatVolume> volume = source.fatVolume;
        return RecoveryPlan{[volume, &destination](const FileNode& file) {
                                return RecoverFatFile(file, *volume, destination);
                            },
                            RecoveryWalkRules{}};
    }
    return std::nullopt;
}
