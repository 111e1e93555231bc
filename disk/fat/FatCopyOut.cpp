// The FAT copy-out: check the run lies on the volume, create, copy in bounded chunks, close.
#include "disk/fat/FatCopyOut.h"

#include "disk/recovery/RecoveryReasons.h"
#include "disk/recovery/RecoveryFolders.h"

#include <algorithm>
#include <vector>

namespace {

QString reasonOf(const platform::Error& error) { return QString::fromStdString(error.reason()); }

// The `size` bytes from cluster `id` on lie inside the volume.
bool onVolume(const FileNode& file, const FatVolume& volume)
{
    if (file.size == 0)
        return true;
    // FAT keeps first clusters below 2^28; anything wider cannot be a cluster of this volume.
    if (file.id > UINT32_MAX || !volume.isDataCluster(static_cast<uint32_t>(file.id)))
        return false;
    const uint64_t start = FatClusterToOffset(volume, static_cast<uint32_t>(file.id));
    const uint64_t length = volume.range().lengthBytes();
    return start <= length && file.size <= length - start;
}

} // namespace

CopyOutResult RecoverFatFile(const FileNode& file, const FatVolume& volume, platform::DestinationFolder& destination)
{
    const auto folders = RecoveryFolderPath(file, RecoveryLayout::Fat);
    if (!onVolume(file, volume))
        return CopyOutResult::failure(QString::fromLatin1(kOutsideVolumeReason),
                                      RecoveryPlannedPath(folders, file.name()));
    auto output = destination.createFile(folders, file.name(), platform::ExistingFile::Replace);
    if (!output)
        return CopyOutResult::failure(reasonOf(output.error()), RecoveryPlannedPath(folders, file.name()));
    const QString path = QString::fromStdString(output->relativePath());
    auto fail = [&](const platform::Error& e) { return CopyOutResult::failure(reasonOf(e), path); };

    std::vector<std::byte> buffer(static_cast<size_t>(std::min<uint64_t>(file.size, kFatCopyChunkBytes)));
    // Every pass reads exactly its bytes or fails, so the loop ends after size / chunk passes.
    for (uint64_t done = 0; done < file.size;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(file.size - done, buffer.size()));
        const std::span<std::byte> piece(buffer.data(), n);
        if (auto read = FatReadContiguous(volume, static_cast<uint32_t>(file.id), done, piece); !read)
            return fail(read.error());
        if (auto written = output->write(piece); !written)
            return fail(written.error());
        done += n;
    }
    if (auto closed = output->close(); !closed)
        return fail(closed.error());
    return CopyOutResult::success(file.size, path);
}
