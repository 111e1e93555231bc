// Parent-chain walk of the NTFS scans, with its loop and depth guards and the per-scan caches.
#include "disk/ntfs/NtfsPathBuilder.h"

#include <utility>

namespace {

const QString kRootName = QStringLiteral(".");
const QString kUnknownTop = QStringLiteral("?");
const QString kSeparator = QStringLiteral("\\");

bool endsInSeparator(const QString& text)
{
    return text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/'));
}

} // namespace

NtfsPathBuilder::NtfsPathBuilder(NtfsParentLookup& lookup, QString entryText)
    : lookup_(lookup), entryText_(std::move(entryText))
{
}

bool NtfsPathBuilder::isSkippedFolder(const QString& name)
{
    return name == QLatin1String("Opera") || name == QLatin1String("Temporary Internet Files")
        || name == QLatin1String("Firefox");
}

platform::Result<NtfsParentFolder> NtfsPathBuilder::describe(uint64_t recordNumber)
{
    if (auto it = folders_.find(recordNumber); it != folders_.end())
        return it->second;
    auto folder = lookup_.describeFolder(recordNumber);
    if (!folder)
        return folder;
    folders_.emplace(recordNumber, *folder);
    return folder;
}

platform::Result<std::shared_ptr<const NtfsFolderPath>> NtfsPathBuilder::rebuild(NtfsFileReference parent)
{
    const uint64_t key = parent.record | uint64_t(parent.sequence) << 48;
    if (auto it = paths_.find(key); it != paths_.end())
        return it->second;

    QStringList namesBottomUp;
    bool reachedRoot = false;
    bool skip = false;
    std::unordered_set<uint64_t> seen;
    NtfsFileReference reference = parent;
    // Every way out of this loop but the root folder leaves what was gathered under "?".
    while (reference.record != 0) {
        // A chain that comes back to a folder it has passed, or goes on without end, cannot
        // reach the root folder.
        if (seen.size() >= kMaxDepth || !seen.insert(reference.record).second)
            break;
        auto folder = describe(reference.record);
        if (!folder)
            return std::unexpected(folder.error());
        // The record now holds something other than the folder the reference was written for
        // (a new folder reused it, say): that folder is unknown, as if its record were gone.
        if (!NtfsParentMatches(reference, *folder))
            break;
        if (NtfsIsRootFolder(reference.record, *folder)) {
            reachedRoot = true;
            break;
        }
        // A folder that claims to be the root without being it (its own parent, or named ".")
        // is damaged, and one without a parent leads nowhere: where it lies is unknown.
        if (folder->parent.record == reference.record || folder->parent.record == 0 || folder->fileName == kRootName)
            break;
        if (isSkippedFolder(folder->fileName))
            skip = true;
        namesBottomUp.append(folder->fileName);
        reference = folder->parent;
    }
    auto path = std::make_shared<const NtfsFolderPath>(compose(namesBottomUp, reachedRoot, skip));
    paths_.emplace(key, path);
    return path;
}

NtfsFolderPath NtfsPathBuilder::compose(const QStringList& namesBottomUp, bool reachedRoot, bool skip) const
{
    NtfsFolderPath path;
    path.skip = skip;
    // The entry's text is a mount point or a device name rather than a drive letter such as "C:\",
    // so a separator is put after it unless it already ends in one.
    const QString& top = reachedRoot ? entryText_ : kUnknownTop;
    path.components.append(top);
    path.folderPath = top;
    if (!endsInSeparator(top))
        path.folderPath += kSeparator;
    for (auto it = namesBottomUp.crbegin(); it != namesBottomUp.crend(); ++it) {
        path.components.append(*it);
        path.folderPath += *it + kSeparator;
    }
    return path;
}
