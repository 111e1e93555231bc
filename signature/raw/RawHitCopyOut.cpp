// Copy-out of one RAW hit under its node name.
#include "signature/raw/RawHitCopyOut.h"

#include "disk/tree/FileNode.h"
#include "disk/recovery/RecoveryReasons.h"

#include <QDir>

std::expected<RawSaved, RawCopyError> RecoverRawFile(const FileNode& node, const QString& destinationFolder,
                                                     const RawScanSession& session,
                                                     const platform::WriteProgress& progress)
{
    // The node's id is used as the hit index and its name as the file name in the folder. If two
    // nodes have the same name, the second is refused because the file exists.
    return session.SaveHit(QDir(destinationFolder).filePath(node.name()), node.id, progress);
}

FileCopier RawHitCopier(const QString& destinationFolder, std::shared_ptr<const RawScanSession> session,
                        platform::WriteProgress progress)
{
    // Folder, session and progress are captured once, and every call of the returned copier reuses
    // them.
    return [destinationFolder, session, progress = std::move(progress)](const FileNode& node) {
        // With no session, each node fails with the scanned-drive-gone reason and no copy is
        // tried.
        if (!session)
            return CopyOutResult::failure(QString::fromLatin1(kScannedDriveGoneReason), node.name());
        auto saved = RecoverRawFile(node, destinationFolder, *session, progress);
        if (saved)
            return CopyOutResult::success(saved->bytes, node.name(), saved->unreadableUnits);
        // A failure reports the platform error's reason under the node's name, and the walk goes
        // on.
        return CopyOutResult::failure(QString::fromStdString(saved.error().error.reason()), node.name());
    };
}
