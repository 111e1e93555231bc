// Copy-out of one RAW hit under its node name.
#include "app/RawRecovery.h"

#include "disk/FileNode.h"
#include "signature/CSignatureScanner.h"

#include <QDir>


std::expected<uint64_t, RawCopyError> RecoverRawFile(const FileNode& node, const QString& destinationFolder,
                                                     const CSignatureScanner& scanner)
{
    const QString path = QDir(destinationFolder).filePath(node.name());
    auto saved = scanner.SaveHit(path, node.id);
    if (!saved)
        return std::unexpected(saved.error());
    // On success the size recorded for the hit in the scanner's hit list is returned, looked up by
    // the same index, not a count from SaveHit.
    return scanner.hits()[node.id].size;
}

FileCopier RawHitCopier(const QString& destinationFolder, const CSignatureScanner& scanner)
{
    // The folder is captured by value but the scanner by reference, so the scanner must outlive
    // the returned copier.
    return [destinationFolder, &scanner](const FileNode& node) {
        auto written = RecoverRawFile(node, destinationFolder, scanner);
        if (written)
            return CopyOutResult::success(*written, node.name());
        const RawCopyError& error = written.error();
        // Only a refused file gets its own caption; every other failure is captioned as a
        // data-copy error.
        const QString caption = error.kind == RawCopyError::Create ? QString::fromLatin1(kRawCreateFailedText)
                                                                   : QString::fromLatin1(kCopyDataCaption);
        return CopyOutResult::failure(error.messageText(), caption, node.name());
    };
}
