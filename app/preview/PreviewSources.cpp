// The preview readers of FAT, NTFS and RAW results, and the choice among them.
#include "app/preview/PreviewSources.h"

#include "disk/fat/FatVolume.h"
#include "disk/ntfs/CNTFSDrive.h"
#include "disk/tree/FileNode.h"
#include "signature/raw/RawScanSession.h"

#include <algorithm>
#include <limits>

namespace preview {
namespace {

platform::Error invalidNode(const std::string& text)
{
    return platform::Error::fromCode(platform::win::InvalidParameter, text, "preview");
}

// The span points into the QByteArray's own buffer and stays valid only while that array is
// neither resized nor destroyed.
std::span<std::byte> bytesOf(QByteArray& bytes)
{
    return {reinterpret_cast<std::byte*>(bytes.data()), static_cast<size_t>(bytes.size())};
}

// A deleted FAT file has lost its chain: its bytes are read contiguously from its first cluster.
ReadFront fatFront(std::shared_ptr<FatVolume> volume, uint64_t firstCluster)
{
    // The captured shared_ptr keeps the volume alive as long as this reader exists, even after the
    // caller lets go of it.
    return [volume = std::move(volume), firstCluster](uint64_t maxBytes) -> platform::Result<QByteArray> {
        // Cluster numbers above 32 bits are refused before the narrowing cast, which would
        // otherwise wrap to a different cluster.
        if (firstCluster > std::numeric_limits<uint32_t>::max())
            return platform::fail(invalidNode("cluster number out of range"));
        // The buffer is sized to maxBytes up front and filled from offset 0, so a successful read
        // always returns exactly maxBytes bytes.
        QByteArray bytes(static_cast<qsizetype>(maxBytes), '\0');
        auto read = FatReadContiguous(*volume, static_cast<uint32_t>(firstCluster), 0, bytesOf(bytes));
        if (!read)
            return platform::fail(read.error());
        return bytes;
    };
}

// The record was read already; its data stream is followed only as far as the preview needs.
ReadFront ntfsFront(std::shared_ptr<CNTFSDrive> drive, MftRecordBytes record)
{
    return [drive = std::move(drive), record](uint64_t maxBytes) mutable -> platform::Result<QByteArray> {
        QByteArray bytes;
        // With maxBytes 0 the bound counts as already reached, so an error from CopyFileData is
        // ignored and an empty array is returned.
        bool full = maxBytes == 0;
        auto copied = drive->CopyFileData(record, [&](std::span<const std::byte> chunk) -> platform::Result<void> {
            // This never underflows, because the callback stops the copy as soon as the size
            // reaches maxBytes.
            const uint64_t room = maxBytes - static_cast<uint64_t>(bytes.size());
            const size_t take = static_cast<size_t>(std::min<uint64_t>(room, chunk.size()));
            bytes.append(reinterpret_cast<const char*>(chunk.data()), static_cast<qsizetype>(take));
            full = static_cast<uint64_t>(bytes.size()) >= maxBytes;
            if (full) // enough for the preview: the rest of the stream is not read
                return platform::fail(platform::Error::fromCode(platform::win::Success, "preview bound reached"));
            return {};
        });
        // A stream that ends early without error returns fewer bytes, e.g. 300 KiB when 1 MiB was
        // asked, and readExactly then reports the short read.
        if (!copied && !full)
            return platform::fail(copied.error());
        return bytes;
    };
}

ReadFront rawFront(std::shared_ptr<const RawScanSession> hits, uint64_t hitIndex)
{
    return [hits = std::move(hits), hitIndex](uint64_t maxBytes) -> platform::Result<QByteArray> {
        // A null session fails each read rather than dereferencing it.
        if (!hits)
            return platform::fail(platform::Error::fromCode(platform::win::InvalidHandle, "No RAW scan", "preview"));
        auto bytes = hits->ReadHit(hitIndex, maxBytes);
        if (!bytes)
            return platform::fail(bytes.error().error);
        return *bytes;
    };
}

} // namespace

platform::Result<ReadFront> foundFileFront(const FoundFileSource& source,
                                           std::shared_ptr<const RawScanSession> rawHits, const FileNode& node)
{
    switch (ChooseFileReader(source)) {
    case FoundFileReader::Fat:
        // For FAT, the node's id is the file's first cluster.
        return fatFront(source.fatVolume, node.id);
    case FoundFileReader::Ntfs: {
        // For NTFS, the id is the MFT record number; the record is read once, here, and the reader
        // keeps a copy of it.
        auto record = source.ntfsDrive->ReadMftRecord(node.id);
        if (!record)
            return platform::fail(record.error());
        return ntfsFront(source.ntfsDrive, *record);
    }
    case FoundFileReader::RawHits:
        // For a RAW scan, the id is the hit's index in the session.
        return rawFront(std::move(rawHits), node.id);
    case FoundFileReader::None:
        break;
    }
    // FoundFileReader::None, or any value the switch does not handle, ends here.
    return platform::fail(platform::Error::fromCode(platform::win::InvalidHandle,
                                                    "the scan left no reader for its files", "preview"));
}

} // namespace preview
