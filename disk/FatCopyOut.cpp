// The FAT copy-out: create, copy the contiguous run in bounded chunks, close.
#include "disk/FatCopyOut.h"

#include "disk/RecoveryFolders.h"

#include <algorithm>
#include <vector>

CopyOutResult RecoverFatFile(const FileNode& file, const FatVolume& volume, platform::DestinationFolder& destination)
{
    auto output = destination.createFile(RecoveryFolderPath(file, RecoveryLayout::Fat), file.name(),
                                         platform::ExistingFile::Replace);
    if (!output)
        return CopyOutResult::failure(QString::fromStdString(output.error().message()), kCreateFileCaption);
    const QString path = QString::fromStdString(output->relativePath());
    auto fail = [&](const platform::Error& e) {
        return CopyOutResult::failure(QString::fromStdString(e.message()), kCopyDataCaption, path);
    };

    // FAT keeps first clusters below 2^28; anything wider cannot be a cluster of this volume.
    if (file.size > 0 && file.id > UINT32_MAX)
        return fail(platform::Error::fromCode(platform::win::InvalidParameter, "Cluster number out of range"));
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
