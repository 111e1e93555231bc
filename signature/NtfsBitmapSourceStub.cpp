// Stand-in until the NTFS volume reader provides the $Bitmap: no bitmap, so an NTFS partition is
// swept as if every unit were free.
#include "signature/NtfsBitmapSource.h"

NtfsBitmapOpener defaultNtfsBitmapOpener()
{
    return [](const platform::DevicePtr&, uint64_t, uint64_t) -> std::unique_ptr<NtfsBitmapSource> {
        return nullptr;
    };
}
