// The directory walk of the FAT reader: folder by folder from the root, deleted entries into
// FileNodes. One DirectoryWalk per folder holds that folder's pending long name and buffer.
#include "disk/fat/FatReader.h"

#include "disk/fat/FatDirEntry.h"
#include "disk/fat/FatDirEntryLayout.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// A folder is read in pieces of at most this many bytes (whole sectors), so that memory per
// level of nesting stays small even with 8 MiB clusters.
constexpr uint64_t kChunkBytes = 64 * 1024;
// A real long name has at most 255 characters (20 slots); a longer run of long-name slots is
// damage, and holding all of it would let one folder fill memory.
constexpr qsizetype kMaxLongNameChars = 20 * 13;

bool startsWithDotEntries(std::span<const uint8_t> sector)
{
    static constexpr std::string_view dot = ".          ";
    static constexpr std::string_view dotDot = "..         ";
    if (sector.size() < 2 * fat_dirent::kSlotBytes)
        return false;
    auto same = [&](size_t at, std::string_view name) {
        return std::equal(name.begin(), name.end(), sector.begin() + at,
                          [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
    };
    return same(0, dot) && same(fat_dirent::kSlotBytes, dotDot);
}

class DirectoryWalk {
public:
    DirectoryWalk(FatVolume& volume, bool deleted, FileNode& parent, const QString& sourcePath,
                  const ScanControl* control, int depth)
        : volume_(volume), range_(volume.range()), deleted_(deleted), parent_(parent), sourcePath_(sourcePath),
          control_(control), depth_(depth)
    {
    }

    bool run(uint32_t firstCluster)
    {
        if (firstCluster == 0) {
            if (volume_.fatType == 32)
                return false;
            const uint64_t root = FatSeekRootDir(volume_);
            examineExtent(root, volume_.geometry.rootDirSectors * volume_.geometry.bytesPerSector);
            return found_;
        }
        if (!volume_.isDataCluster(firstCluster))
            return false;
        // Clusters of this folder already read: a chain that comes back to one of them is a
        // loop and ends here. The chain can hold at most every cluster of the volume once.
        std::unordered_set<uint32_t> chain;
        uint32_t cluster = firstCluster;
        for (;;) {
            chain.insert(cluster);
            if (examineExtent(FatClusterToOffset(volume_, cluster), volume_.geometry.clusterBytes()) == Next::End)
                return found_;
            const uint32_t next = FatNextCluster(volume_, cluster);
            if (next == kFatEndOfChain || chain.contains(next))
                return found_;
            cluster = next;
        }
    }

private:
    enum class Next { Continue, End };

    bool stopping()
    {
        if (control_ == nullptr || !control_->abandoned())
            return false;
        volume_.abandoned = true;
        return true;
    }

    // Reads [offset, offset + length) of the volume piece by piece and examines each sector.
    // A failed or short read ends the folder after the whole sectors that did arrive.
    Next examineExtent(uint64_t offset, uint64_t length)
    {
        const uint64_t sectorBytes = volume_.geometry.bytesPerSector;
        const uint64_t chunk = std::max(sectorBytes, kChunkBytes / sectorBytes * sectorBytes);
        for (uint64_t done = 0; done < length;) {
            if (stopping())
                return Next::End;
            const size_t want = static_cast<size_t>(std::min(chunk, length - done));
            buffer_.resize(want);
            auto got = range_.readAt(offset + done, std::as_writable_bytes(std::span(buffer_)));
            const size_t whole = got ? *got / sectorBytes * sectorBytes : 0;
            for (size_t at = 0; at < whole; at += sectorBytes) {
                if (examineSector(std::span<const uint8_t>(buffer_).subspan(at, sectorBytes)) == Next::End)
                    return Next::End;
            }
            if (whole < want)
                return Next::End;
            done += want;
        }
        return Next::Continue;
    }

    Next examineSector(std::span<const uint8_t> sector)
    {
        // Clusters of a deleted folder may since hold other data: only a sector that still opens
        // with "." and ".." is read as that folder.
        const bool first = std::exchange(firstSector_, false);
        if (first && deleted_ && !startsWithDotEntries(sector))
            return Next::End;
        for (size_t at = 0; at + fat_dirent::kSlotBytes <= sector.size(); at += fat_dirent::kSlotBytes) {
            if (examineSlot(sector.subspan(at, fat_dirent::kSlotBytes)) == Next::End)
                return Next::End;
        }
        return Next::Continue;
    }

    Next examineSlot(std::span<const uint8_t> slot)
    {
        if (!previousWasLongName_)
            pendingLongName_.clear();
        previousWasLongName_ = false;
        ++volume_.entryCount;
        const FatDirEntry entry = *parseFatDirEntry(slot);
        if (entry.isEnd())
            return Next::End;
        if (entry.isLongName()) {
            if (pendingLongName_.size() < kMaxLongNameChars)
                pendingLongName_.prepend(fatLongNamePiece(slot));
            previousWasLongName_ = true;
            return Next::Continue;
        }
        if (entry.isDirectory())
            return entry.isDotEntry() ? Next::Continue : enterFolder(entry);
        if (entry.isDeletedMark() || deleted_)
            addFile(entry);
        return Next::Continue;
    }

    Next enterFolder(const FatDirEntry& entry)
    {
        const uint32_t first = entry.firstCluster();
        // Signs of a damaged folder: its remaining entries are not trusted.
        if ((volume_.fatType != 32 && entry.clusterHigh != 0) || first < 2 || (!entry.isDeletedMark() && entry.size != 0))
            return Next::End;
        const QString longName = std::exchange(pendingLongName_, QString());
        const bool deleted = deleted_ || entry.isDeletedMark();
        if ((deleted && namesLiveFolder(first)) || volume_.visitedClusters.contains(first))
            return Next::Continue;
        const QString name = longName.isEmpty() ? fatFolderShortName(entry) : longName;
        auto* folder = new FileNode(name);
        folder->isFolder = 1;
        parent_.AddChild(folder);
        volume_.visitedClusters.insert(first);
        bool foundBelow = false;
        if (depth_ < kFatMaxFolderDepth) {
            foundBelow = FatScanDirectory(volume_, first, deleted, *folder, sourcePath_ + QStringLiteral("\\") + name,
                                          control_, depth_ + 1);
        }
        if (foundBelow)
            found_ = true;
        else
            parent_.RemoveLastChild();
        return Next::Continue;
    }

    // Moving or renaming a folder writes a new entry and marks the old one deleted, both naming
    // the folder's first cluster; deleting a folder frees its clusters. So a deleted entry whose
    // first cluster the table still gives out names a live folder (or one that took the cluster
    // since), which is walked as live from its own entry, wherever that lies. When the table
    // cannot tell, the folder is walked as deleted rather than lost.
    bool namesLiveFolder(uint32_t firstCluster)
    {
        auto entry = volume_.table.entry(firstCluster);
        return entry && *entry != 0;
    }

    void addFile(const FatDirEntry& entry)
    {
        auto* file = new FileNode(pendingLongName_.isEmpty() ? fatFileShortName(entry) : pendingLongName_);
        file->size = entry.size;
        file->setCreated(fatDateTimeToFileTime(entry.createDate, entry.createTime));
        file->setModified(fatDateTimeToFileTime(entry.writeDate, entry.writeTime));
        file->id = entry.firstCluster();
        file->setSourcePath(sourcePath_);
        file->setAttributes(entry.attributes);
        parent_.AddChild(file);
        found_ = true;
        ++volume_.deletedCount;
        pendingLongName_.clear();
    }

    FatVolume& volume_;
    platform::DeviceRange range_;
    bool deleted_;
    FileNode& parent_;
    const QString& sourcePath_;
    const ScanControl* control_;
    int depth_;
    std::vector<uint8_t> buffer_;
    QString pendingLongName_;
    bool previousWasLongName_ = false;
    bool firstSector_ = true;
    bool found_ = false;
};

} // namespace

bool FatScanDirectory(FatVolume& volume, uint32_t firstCluster, bool deleted, FileNode& parent,
                      const QString& sourcePath, const ScanControl* control, int depth)
{
    DirectoryWalk walk(volume, deleted, parent, sourcePath, control, depth);
    return walk.run(firstCluster);
}

platform::Result<void> FatScanVolume(FatVolume& volume, FileNode& parent, const ScanControl* control)
{
    volume.deletedCount = 0;
    volume.entryCount = 0;
    volume.abandoned = false;
    volume.visitedClusters.clear();
    if (auto boot = FatReadBootSector(volume); !boot)
        return boot;
    uint32_t root = 0;
    if (volume.fatType == 32) {
        root = volume.rootCluster;
        // A folder entry that points back at the root is not walked a second time.
        volume.visitedClusters.insert(root);
    }
    FatScanDirectory(volume, root, false, parent, QStringLiteral("?"), control, 0);
    return {};
}
