// The FAT path of the fast and full scans: opens the volume at the entry's start and walks it
// from the root folder, adding each deleted file under the tree's root.
#pragma once

#include "disk/partitions/PartitionRecord.h"
#include "disk/scan/ScanControl.h"
#include "disk/scan/ScanOutcome.h"
#include "disk/scan/ScanTreeBuilder.h"
#include "platform/Device.h"

void ScanFatVolume(const PartitionRecord& record, platform::DevicePtr device, ScanTreeBuilder& tree,
                   const ScanControl& control, ScanOutcome& outcome);
