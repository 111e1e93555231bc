// Copy-out of one RAW hit under its node name.
#include "signature/raw/RawHitCopyOut.h"

#include "disk/tree/FileNode.h"
#include "disk/recovery/RecoveryReasons.h"

#include <QDir>

std::expected<RawSaved, RawCopyError> RecoverRawFile(const FileNode& node, const QString& destinationFolder,
                                                     const RawScanSession& session)
{
    return session.SaveHit(QDir(destinationFolder).filePath(node.name()), node.id);
}

FileCopier RawHitCopier(const QString& destinationFolder, std::shared_ptr<const RawScanSession> session)
{
    return [destinationFolder, session](const FileNode& node) {
        if (!session)
            return CopyOutResult::failure(QString::fromLatin1(kScannedDriveGoneReason), node.name());
        auto saved = RecoverRawFile(node, destinationFolder, *session);
        if (saved)
            return CopyOutResult::success(saved->bytes, node.name(), saved->unreadableUnits);
        return CopyOutResult::failure(QString::fromStdString(saved.error().error.reason()), node.name());
    };
}
