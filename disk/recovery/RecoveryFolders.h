// Where below the destination a recovered file goes: the folders of its place in the found-file
// tree. The tree already holds every folder name as one component, so a name read from the disk
// never splits into several folders or climbs out of the destination, whatever it contains.
#pragma once

#include "disk/tree/FileNode.h"

#include <QString>

#include <vector>

enum class RecoveryLayout {
    // FAT: every folder between the root and the file is a folder the walk entered.
    Fat,
    // NTFS: the first level below the root is the scanned entry's text (or "?" for a path that
    // did not reach the volume's root folder); it names the volume, not a folder on it.
    Ntfs,
};

// The folder names from the top down, without the root and, for NTFS, without the first level.
std::vector<QString> RecoveryFolderPath(const FileNode& file, RecoveryLayout layout);

// Where a file is meant to go below the destination, "a/b/name", before the destination's
// cleaning and numbering: names a file that failed before its output file was made.
QString RecoveryPlannedPath(const std::vector<QString>& folders, const QString& name);
