// The result-tree fill at the end of a scan. Until the result tree and list views are placed in
// the main window, it only replaces the found-file tree.
#include "app/CUndeleteDlg.h"

#include "disk/FileNode.h"

void CUndeleteDlg::ShowResultTree(FileNode* root)
{
    delete resultRoot; // the previous tree goes here, on the main thread
    resultRoot = root;
}
