// The NTFS copy-out: re-read and check the record, create, stream the data (holes skipped), close.
#include "disk/ntfs/NtfsCopyOut.h"

#include "disk/recovery/RecoveryFolders.h"
#include "disk/recovery/RecoveryReasons.h"

namespace {

constexpr uint64_t kRootFolderRecord = 5;

QString reasonOf(const platform::Error& error) { return QString::fromStdString(error.reason()); }

// The record still describes the file the scan listed: deleted, with its name, data size and
// parent folder. A record reused since the scan (a new file, a folder) describes something else.
bool stillTheScannedFile(const FileNode& file, CNTFSDrive& drive, MftRecordBytes& record)
{
    NTFSFileInfo info;
    if (!drive.GetFileInfo(0, record, info, false) || !info.isDeleted || info.fileName != file.name() ||
        info.dataSize != file.size)
        return false;
    const FileNode* folder = file.parent;
    if (folder == nullptr || folder->parent == nullptr)
        return true; // placed by hand at the top: no folder to compare
    if (folder->parent->parent == nullptr) {
        // The first level names the volume; "?" holds files whose folder chain was broken.
        return folder->name() == QLatin1String("?") || info.parentRecord == kRootFolderRecord;
    }
    auto parent = drive.ReadMftRecord(info.parentRecord);
    NTFSFileInfo parentInfo;
    return parent && drive.GetFileInfo(0, *parent, parentInfo, true) && parentInfo.fileName == folder->name();
}

} // namespace

CopyOutResult RecoverNtfsFile(const FileNode& file, CNTFSDrive& drive, platform::DestinationFolder& destination)
{
    const auto folders = RecoveryFolderPath(file, RecoveryLayout::Ntfs);
    const QString planned = RecoveryPlannedPath(folders, file.name());

    // The exact record through the MFT's runs, for any cluster size, read again now: the volume
    // may have changed since the scan.
    auto record = drive.ReadMftRecord(file.id);
    if (!record)
        return CopyOutResult::failure(reasonOf(record.error()), planned);
    if (!stillTheScannedFile(file, drive, *record))
        return CopyOutResult::failure(QString::fromLatin1(kRecordReusedReason), planned);

    auto output = destination.createFile(folders, file.name(), platform::ExistingFile::Replace);
    if (!output)
        return CopyOutResult::failure(reasonOf(output.error()), planned);
    const QString path = QString::fromStdString(output->relativePath());
    auto fail = [&](const platform::Error& e) { return CopyOutResult::failure(reasonOf(e), path); };

    uint64_t written = 0;
    auto copied = drive.CopyFileData(
        *record,
        [&](std::span<const std::byte> chunk) -> platform::Result<void> {
            auto w = output->write(chunk);
            if (w)
                written += chunk.size();
            return w;
        },
        [&](uint64_t hole) -> platform::Result<void> {
            // Sparse stretches cost the destination nothing, as cp --sparse writes them.
            auto s = output->skip(hole);
            if (s)
                written += hole;
            return s;
        });
    if (!copied)
        return fail(copied.error());

    // Read-only maps onto the file mode. The hidden flag has no counterpart on Linux (a hidden
    // file there is only a name that starts with a dot, and renaming the file would lose its
    // name), so it is not restored.
    if (file.attributes() & kNtfsReadOnlyFlag) {
        if (auto ro = output->makeReadOnly(); !ro)
            return fail(ro.error());
    }
    if (auto closed = output->close(); !closed)
        return fail(closed.error());
    return CopyOutResult::success(written, path);
}
