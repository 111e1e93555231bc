// The FAT path of the fast and full scans: opens the volume at the entry's start and walks it
// from the root folder, adding each deleted file under the tree's root.
#pragma once

#include "disk/PartitionRecord.h"
#include "disk/ScanControl.h"
#include "disk/ScanOutcome.h"
#include "disk/ScanTreeBuilder.h"
#include "platform/Device.h"

void ScanFatVolume(const PartitionRecord& record, platform::DevicePtr device, ScanTreeBuilder& tree,
                   const ScanControl& control, ScanOutcome& outcome);
