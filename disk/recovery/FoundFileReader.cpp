// The choice of reader for a scan's found files.
#include "disk/recovery/FoundFileReader.h"

#include "disk/fat/FatVolume.h"
#include "disk/ntfs/CNTFSDrive.h"
#include "disk/scan/ScanRequest.h"

FoundFileReader ChooseFileReader(const FoundFileSource& source)
{
    // A RAW scan always reads from its hits, whatever reader an earlier fast or full scan left
    // behind.
    if (source.scanMode == scan_mode::Raw)
        return FoundFileReader::RawHits;
    switch (source.reader) {
    case ScanReader::Fat:
        // A FAT volume counts only with a device and a known FAT type; a type of 0 means none.
        if (source.fatVolume && source.fatVolume->device && source.fatVolume->fatType != 0)
            return FoundFileReader::Fat;
        break;
    case ScanReader::Ntfs:
        if (source.ntfsDrive && source.ntfsDrive->isOpen())
            return FoundFileReader::Ntfs;
        break;
    case ScanReader::None:
        break;
    }
    // Any unmet condition ends here, never at the other kind of reader.
    return FoundFileReader::None;
}
