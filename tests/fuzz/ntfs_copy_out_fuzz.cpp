// Fuzz target for the NTFS copy-out: the input is a whole-disk NTFS volume; after a fast scan,
// every file found is copied into a temporary folder. A copy reported as recovered must have
// written exactly the file's size.
#include "tests/fuzz/FuzzDestination.h"
#include "tests/fuzz/FuzzImage.h"
#include "disk/ntfs/CNTFSDrive.h"
#include "disk/tree/FileMarks.h"
#include "disk/scan/FileScanJob.h"
#include "disk/ntfs/NtfsCopyOut.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::FuzzImage image("ntfs_copy_out_fuzz");
    static const fuzz::FuzzDestination destination("qorvane-ntfs-copy-out-fuzz");
    if (!image.store(data, size))
        return 0;
    ScanRequest request;
    request.mode = scan_mode::Fast;
    request.entryText = QStringLiteral("NTFS");
    request.partition = fuzz::wholeVolume(image, size, fs_code::Ntfs);
    ScanControl control;
    ScanOutcome outcome = RunFileScan(request, control);
    if (!outcome.root || !outcome.ntfsDrive)
        return 0;
    platform::DestinationFolder folder(destination.root());
    ForEachDescendant(outcome.root.get(), [&](FileNode* node) {
        if (node->isFolder)
            return;
        const CopyOutResult result = RecoverNtfsFile(*node, *outcome.ntfsDrive, folder);
        if (result.ok && result.bytesWritten != node->size)
            __builtin_trap();
    });
    destination.clear();
    return 0;
}
