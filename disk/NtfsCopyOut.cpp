// The NTFS copy-out: create, read the record, stream the data, close.
#include "disk/NtfsCopyOut.h"

#include "disk/RecoveryFolders.h"

namespace {

QString textOf(const platform::Error& error) { return QString::fromStdString(error.message()); }

} // namespace

CopyOutResult RecoverNtfsFile(const FileNode& file, CNTFSDrive& drive, platform::DestinationFolder& destination)
{
    auto output = destination.createFile(RecoveryFolderPath(file, RecoveryLayout::Ntfs), file.name(),
                                         platform::ExistingFile::Replace);
    if (!output)
        return CopyOutResult::failure(textOf(output.error()), kCreateFileCaption);
    const QString path = QString::fromStdString(output->relativePath());

    // The exact record through the MFT's runs, for any cluster size.
    auto record = drive.ReadMftRecord(file.id);
    if (!record)
        return CopyOutResult::failure(textOf(record.error()), {}, path);

    uint64_t written = 0;
    auto copied = drive.CopyFileData(*record, [&](std::span<const std::byte> chunk) -> platform::Result<void> {
        auto w = output->write(chunk);
        if (w)
            written += chunk.size();
        return w;
    });
    if (!copied)
        return CopyOutResult::failure(textOf(copied.error()), kCopyDataCaption, path);

    // Read-only maps onto the file mode. The hidden flag has no counterpart on Linux (a hidden
    // file there is only a name that starts with a dot, and renaming the file would lose its
    // name), so it is not restored.
    if (file.attributes() & kNtfsReadOnlyFlag) {
        if (auto ro = output->makeReadOnly(); !ro)
            return CopyOutResult::failure(textOf(ro.error()), kCopyDataCaption, path);
    }
    if (auto closed = output->close(); !closed)
        return CopyOutResult::failure(textOf(closed.error()), kCopyDataCaption, path);
    return CopyOutResult::success(written, path);
}
