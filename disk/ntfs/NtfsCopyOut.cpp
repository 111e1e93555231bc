// The NTFS copy-out: re-read and check the record, stream the data into a file made when the
// first byte arrives (holes skipped), close.
#include "disk/ntfs/NtfsCopyOut.h"

#include "disk/ntfs/NtfsDriveParentLookup.h"
#include "disk/recovery/RecoveryFolders.h"
#include "disk/recovery/RecoveryReasons.h"

#include <optional>

namespace {

QString reasonOf(const platform::Error& error) { return QString::fromStdString(error.reason()); }

// The record still describes the file the scan listed: deleted, with its name, data size and
// parent folder, the folder read the way the scan looked it up. A record reused since the scan
// (a new file, a folder) describes something else. Fails when the folder's record cannot be read.
platform::Result<bool> stillTheScannedFile(const FileNode& file, CNTFSDrive& drive, MftRecordBytes& record)
{
    NTFSFileInfo info;
    if (!drive.GetFileInfo(0, record, info, false) || !info.isDeleted || info.fileName != file.name() ||
        info.dataSize != file.size)
        return false;
    const FileNode* folder = file.parent;
    if (folder == nullptr || folder->parent == nullptr)
        return true; // placed by hand at the top: no folder to compare
    // The first level names the volume; "?" holds files whose folder chain was broken.
    const bool topLevel = folder->parent->parent == nullptr;
    if (topLevel && folder->name() == QLatin1String("?"))
        return true;
    auto parent = NtfsDriveParentLookup(drive).describeFolder(info.parentRecord);
    if (!parent)
        return platform::fail(parent.error());
    if (!NtfsParentMatches({info.parentRecord, info.parentSequence}, *parent))
        return false;
    return topLevel ? NtfsIsRootFolder(info.parentRecord, *parent) : parent->fileName == folder->name();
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
    auto same = stillTheScannedFile(file, drive, *record);
    if (!same)
        return CopyOutResult::failure(reasonOf(same.error()), planned);
    if (!*same)
        return CopyOutResult::failure(QString::fromLatin1(kRecordReusedReason), planned);

    // The output file is made when the first bytes (or the first hole) arrive. The reader hands
    // nothing on before it has checked what the record alone tells (encrypted data, runs off the
    // volume or short of the data, a compression unit it cannot use), so a file that fails for
    // such a reason leaves nothing behind; one that fails later keeps what was written.
    std::optional<platform::OutputFile> output;
    auto ensureOutput = [&]() -> platform::Result<void> {
        if (output)
            return {};
        auto made = destination.createFile(folders, file.name(), platform::ExistingFile::Replace);
        if (!made)
            return platform::fail(made.error());
        output = std::move(*made);
        return {};
    };
    uint64_t written = 0;
    auto copied = drive.CopyFileData(
        *record,
        [&](std::span<const std::byte> chunk) -> platform::Result<void> {
            auto w = ensureOutput();
            if (w)
                w = output->write(chunk);
            if (w)
                written += chunk.size();
            return w;
        },
        [&](uint64_t hole) -> platform::Result<void> {
            // Sparse stretches cost the destination nothing, as cp --sparse writes them.
            auto s = ensureOutput();
            if (s)
                s = output->skip(hole);
            if (s)
                written += hole;
            return s;
        });
    if (copied)
        copied = ensureOutput(); // an empty file
    const QString path = output ? QString::fromStdString(output->relativePath()) : planned;
    auto fail = [&](const platform::Error& e) { return CopyOutResult::failure(reasonOf(e), path); };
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
