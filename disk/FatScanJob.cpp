// The FAT path of the fast and full scans. Until the FAT reader is merged, FAT entries give an
// empty result.
#include "disk/FatScanJob.h"

void ScanFatVolume(const PartitionRecord&, platform::DevicePtr, ScanTreeBuilder&, const ScanControl&, ScanOutcome&)
{
}
