// The RAW scan's sweep: every unit of the area is read once, in large sequential reads; a unit
// whose first enabled header match lies in free space becomes a hit, sized by its footer when the
// type has one (no footer found: no hit) or else by the type's maximum size; then each hit is
// cut at the next one and the last at the end of the area. A partial last unit (the device ends
// inside it) is swept like the others, over the bytes the device has.
#pragma once

#include "disk/scan/ScanControl.h"
#include "signature/freespace/FreeSpaceMap.h"
#include "signature/raw/RawHit.h"
#include "signature/table/SignatureTable.h"
#include "signature/sweep/UnitDevice.h"

#include <vector>

inline constexpr uint64_t kProgressSteps = 50;

struct SweepResult {
    std::vector<RawHit> hits; // ascending startUnit
    bool stopped = false;     // the user's stop, Cancel or shutdown ended the sweep early
};

SweepResult SweepVolume(const UnitDevice& device, FreeSpaceMap& freeMap, const SignatureTable& table,
                        const ScanControl& control);

// Where a footer search for a header in unit `unit` may look: from the first byte of that unit
// (a unit starting FF D8 FF D9 is a 4-byte JPEG) to the end of unit + maxSize / unitBytes + 1,
// not beyond the area's last unit nor the device's end. Area byte offsets.
struct FooterWindow {
    uint64_t from;
    uint64_t to;
};
FooterWindow footerWindow(const SignatureEntry& entry, uint64_t unit, uint32_t unitBytes, uint64_t areaUnits,
                          uint64_t areaBytes);

// Cuts each hit at the start of the next and the last at the end of the area's bytes on the
// device: every size is what a copy of the hit can write.
void clipHits(std::vector<RawHit>& hits, uint32_t unitBytes, uint64_t areaBytes);
