// The output folders of a recovered file, from its ancestors in the found-file tree.
#include "disk/recovery/RecoveryFolders.h"

#include <algorithm>

std::vector<QString> RecoveryFolderPath(const FileNode& file, RecoveryLayout layout)
{
    // Ancestors below the root, bottom up. The tree owns its nodes once each, so the parent
    // chain ends at the root; no loop check is needed beyond the null parent.
    std::vector<QString> folders;
    for (const FileNode* p = file.parent; p != nullptr && p->parent != nullptr; p = p->parent)
        folders.push_back(p->name());
    std::reverse(folders.begin(), folders.end());
    if (layout == RecoveryLayout::Ntfs && !folders.empty())
        folders.erase(folders.begin());
    return folders;
}

QString RecoveryPlannedPath(const std::vector<QString>& folders, const QString& name)
{
    QString path;
    for (const QString& folder : folders)
        path += folder + QLatin1Char('/');
    return path + name;
}
