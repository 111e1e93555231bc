// Recognising an exFAT boot sector.
#include "disk/partitions/ExfatBootSector.h"

#include <algorithm>
#include <cstring>

bool isExfatBootSector(const platform::ByteReader& sector)
{
    using namespace exfat_boot;
    const auto name = sector.sub(kFileSystemName, 8);
    const auto zeros = sector.sub(kMustBeZero, kMustBeZeroBytes);
    // A sector too short for either range yields no view and is refused; the name must match all
    // eight bytes, trailing blanks included, before the zero run is checked.
    if (!name || !zeros || std::memcmp(name->data(), "EXFAT   ", 8) != 0)
        return false;
    return std::all_of(zeros->data(), zeros->data() + zeros->size(), [](uint8_t b) { return b == 0; });
}
