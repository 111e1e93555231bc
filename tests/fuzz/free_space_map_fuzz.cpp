// Fuzz target for the RAW scan's free-space maps: the input is a volume read as FAT (boot sector
// and first allocation table, as wide as the boot sector says) and as NTFS (the $Bitmap through the volume's
// master file table); every map is then asked about every unit of the input, in sweep order.
#include "tests/fuzz/FuzzImage.h"
#include "signature/freespace/FatFreeSpaceMap.h"
#include "signature/freespace/NtfsFreeSpaceMap.h"

namespace {

void askEveryUnit(FreeSpaceMap& map, uint64_t units)
{
    for (uint64_t unit = map.firstUnit(); unit < units; ++unit)
        (void)map.isFree(unit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::FuzzImage image("free_space_map_fuzz");
    if (!image.store(data, size))
        return 0;
    platform::DevicePtr device = image.open();
    if (!device)
        return 0;
    const uint64_t units = (size + 511) / 512;
    const UnitDevice area(device, 0, 1, units);
    if (FatMapLoad load = loadFatFreeSpaceMap(area); load.map)
        askEveryUnit(*load.map, units);
    if (auto bitmap = defaultNtfsBitmapOpener()(device, 0, size).bitmap) {
        NtfsFreeSpaceMap map(std::move(bitmap), 512);
        askEveryUnit(map, units);
    }
    return 0;
}
