// Choosing the copy-out by scan mode and file system.
#include "disk/RecoverySource.h"

#include "disk/CNTFSDrive.h"
#include "disk/FatCopyOut.h"
#include "disk/NtfsCopyOut.h"
#include "disk/PartitionRecord.h"
#include "disk/ScanRequest.h"

// Gives a copier bound to the source's open NTFS drive or FAT volume, with the default walk rules
// (progress after each file, a failure ends its folder), or nullopt when neither can be used.
std::optional<RecoveryPlan> PlanRecovery(const RecoverySource& source, platform::DestinationFolder& destination)
{
    if (source.scanMode == scan_mode::Raw)
        return std::nullopt; // hits are copied by the signature scan's own copier (signature/RawHitCopyOut.h)
    if (source.fsCode == fs_code::Ntfs && source.ntfsDrive && source.ntfsDrive->isOpen()) {
        // The copier holds its own shared_ptr, so the drive lives as long as the plan does;
        // `destination` is captured by reference and must outlive the plan.
        std::shared_ptr<CNTFSDrive> drive = source.ntfsDrive;
        return RecoveryPlan{[drive, &destination](const FileNode& file) {
                                return RecoverNtfsFile(file, *drive, destination);
                            },
                            RecoveryWalkRules{}};
    }
    // A zero fatType or missing device means the volume was never set up from a boot sector, so it
    // is not used.
    if (isFatCode(source.fsCode) && source.fatVolume && source.fatVolume->device && source.fatVolume->fatType != 0) {
        std::shared_ptr<FatVolume> volume = source.fatVolume;
        return RecoveryPlan{[volume, &destination](const FileNode& file) {
                                return RecoverFatFile(file, *volume, destination);
                            },
                            RecoveryWalkRules{}};
    }
    return std::nullopt;
}
