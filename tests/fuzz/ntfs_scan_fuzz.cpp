// Fuzz target for the NTFS scans: the input is a whole-disk NTFS volume. It is opened (boot
// sector, the master file table's run list), then swept fast and full; each sweep rebuilds the
// folder paths of the deleted files it finds. Every found node must lie in a tree.
#include "tests/fuzz/FuzzImage.h"
#include "disk/tree/FileMarks.h"
#include "disk/scan/FileScanJob.h"

namespace {

void sweep(const fuzz::FuzzImage& image, size_t size, int mode)
{
    ScanRequest request;
    request.mode = mode;
    request.entryText = QStringLiteral("NTFS");
    request.partition = fuzz::wholeVolume(image, size, fs_code::Ntfs);
    ScanControl control;
    ScanOutcome outcome = RunFileScan(request, control);
    if (!outcome.root)
        return;
    uint64_t files = 0;
    ForEachDescendant(outcome.root.get(), [&](FileNode* node) {
        if (node->parent == nullptr || node->parent->children[node->indexInParent] != node)
            __builtin_trap();
        files += node->isFolder ? 0 : 1;
        (void)node->treePath();
    });
    if (files != outcome.filesListed)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::FuzzImage image("ntfs_scan_fuzz");
    if (!image.store(data, size))
        return 0;
    sweep(image, size, scan_mode::Fast);
    sweep(image, size, scan_mode::Full);
    return 0;
}
