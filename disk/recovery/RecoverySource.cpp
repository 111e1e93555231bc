// The copy-out of the reader chosen for a scan's files.
#include "disk/recovery/RecoverySource.h"

#include "disk/fat/FatCopyOut.h"
#include "disk/ntfs/NtfsCopyOut.h"

std::optional<RecoveryPlan> PlanRecovery(const FoundFileSource& source, platform::DestinationFolder& destination)
{
    // Each copier captures the source's drive or volume handle and a reference to destination, and
    // hands every file to that reader's copy-out; the walk rules are the defaults.
    switch (ChooseFileReader(source)) {
    case FoundFileReader::Ntfs:
        return RecoveryPlan{[drive = source.ntfsDrive, &destination](const FileNode& file) {
                                return RecoverNtfsFile(file, *drive, destination);
                            },
                            RecoveryWalkRules{}};
    case FoundFileReader::Fat:
        return RecoveryPlan{[volume = source.fatVolume, &destination](const FileNode& file) {
                                return RecoverFatFile(file, *volume, destination);
                            },
                            RecoveryWalkRules{}};
    // RAW hits and the no-reader case both fall through to the empty result.
    case FoundFileReader::RawHits:
    case FoundFileReader::None:
        break;
    }
    return std::nullopt;
}
