// Fuzz target for the FAT copy-out: the input is a whole-disk FAT volume; after the deleted-file
// walk, every file found is copied into a temporary folder. A copy reported as recovered must
// have written exactly the file's size.
#include "tests/fuzz/FuzzDestination.h"
#include "tests/fuzz/FuzzImage.h"
#include "disk/fat/FatCopyOut.h"
#include "disk/tree/FileMarks.h"
#include "disk/scan/FileScanJob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::FuzzImage image("fat_copy_out_fuzz");
    static const fuzz::FuzzDestination destination("qorvane-fat-copy-out-fuzz");
    if (!image.store(data, size))
        return 0;
    ScanRequest request;
    request.mode = scan_mode::Fast;
    request.entryText = QStringLiteral("FAT");
    request.partition = fuzz::wholeVolume(image, size, fs_code::Fat16);
    ScanControl control;
    ScanOutcome outcome = RunFileScan(request, control);
    if (!outcome.root || !outcome.fatVolume)
        return 0;
    platform::DestinationFolder folder(destination.root());
    ForEachDescendant(outcome.root.get(), [&](FileNode* node) {
        if (node->isFolder)
            return;
        const CopyOutResult result = RecoverFatFile(*node, *outcome.fatVolume, folder);
        if (result.ok && result.bytesWritten != node->size)
            __builtin_trap();
    });
    destination.clear();
    return 0;
}
