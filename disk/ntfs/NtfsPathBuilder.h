// Rebuilds the folder path of a deleted NTFS file from its parent references, the way the fast
// and full scans show it: the entry's text (or "?" when the chain does not reach the root folder)
// followed by each folder name. A reference that no longer names its record (NtfsParentMatches)
// ends the chain like a missing folder; only the folder NtfsIsRootFolder names is the root. Lookups
// are cached for the whole scan, and every chain is bounded and loop-checked.
#pragma once

#include "disk/ntfs/NtfsParentLookup.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

struct NtfsFolderPath {
    QStringList components; // from the top down: the entry text or "?", then each folder
    QString folderPath;     // the file's source path: components joined, each folder followed by "\\"
    bool skip = false;      // a folder on the path is one whose files are not listed
};

class NtfsPathBuilder {
public:
    // A chain longer than this is cut there, like a loop: the file goes under "?".
    static constexpr size_t kMaxDepth = 256;

    NtfsPathBuilder(NtfsParentLookup& lookup, QString entryText);

    // The path of a file whose parent reference is `parent`. Fails only when a parent's record
    // cannot be read, which ends the scan.
    platform::Result<std::shared_ptr<const NtfsFolderPath>> rebuild(NtfsFileReference parent);

    // Folders whose files the scan leaves out (browser caches), compared whole and case-sensitive.
    static bool isSkippedFolder(const QString& name);

private:
    platform::Result<NtfsParentFolder> describe(uint64_t recordNumber);
    NtfsFolderPath compose(const QStringList& namesBottomUp, bool reachedRoot, bool skip) const;

    NtfsParentLookup& lookup_;
    QString entryText_;
    std::unordered_map<uint64_t, NtfsParentFolder> folders_;
    std::unordered_map<uint64_t, std::shared_ptr<const NtfsFolderPath>> paths_; // by record and sequence
};
