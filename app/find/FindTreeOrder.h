// The order of the result tree's items, which are the folder nodes: depth-first, each folder
// before its subfolders. Computed on the FileNode tree, so the find engine needs no view.
#pragma once

class FileNode;

// The next item: the first subfolder; else the next folder sibling of the folder or of its
// nearest ancestor that has one; null after the last item.
FileNode* NextFolderItem(FileNode* folder);
// The previous item: the previous folder sibling's deepest last subfolder; else the parent;
// null before the root.
FileNode* PreviousFolderItem(FileNode* folder);
