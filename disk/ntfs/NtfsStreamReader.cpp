// Chunked reading of non-resident NTFS streams through their data runs.
#include "disk/ntfs/NtfsStreamReader.h"

#include "disk/ntfs/Lznt1.h"

#include <algorithm>
#include <string>

using platform::Error;
using platform::Result;

namespace {

Error invalid(const std::string& text) { return Error::fromCode(platform::win::InvalidParameter, text, "data runs"); }

// Hands the stream on in order: bytes past the valid data length become zeros, and zeros go to
// the hole sink when there is one.
class StreamWriter {
public:
    StreamWriter(const NtfsStreamShape& shape, const NtfsDataSink& sink, const NtfsHoleSink& holes)
        : validSize_(std::min(shape.validSize, shape.dataSize)), sink_(sink), holes_(holes)
    {
    }

    uint64_t position() const { return position_; }
    // Bytes from `position()` on that still hold data from the volume.
    uint64_t validAhead() const { return validSize_ > position_ ? validSize_ - position_ : 0; }

    Result<void> bytes(std::span<const std::byte> chunk)
    {
        const size_t valid = static_cast<size_t>(std::min<uint64_t>(chunk.size(), validAhead()));
        if (valid > 0) {
            if (auto r = sink_(chunk.first(valid)); !r)
                return r;
            position_ += valid;
        }
        return zeros(chunk.size() - valid);
    }

    Result<void> zeros(uint64_t count)
    {
        if (count == 0)
            return {};
        position_ += count;
        if (holes_)
            return holes_(count);
        static const std::vector<std::byte> zero(kNtfsStreamChunkBytes);
        while (count > 0) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(count, zero.size()));
            if (auto r = sink_(std::span(zero).first(n)); !r)
                return r;
            count -= n;
        }
        return {};
    }

private:
    uint64_t position_ = 0;
    uint64_t validSize_;
    const NtfsDataSink& sink_;
    const NtfsHoleSink& holes_;
};

Result<uint64_t> deviceByteOf(const NtfsVolumeGeometry& volume, const DataRun& run, uint64_t offset)
{
    const auto position = volume.deviceByte(uint64_t(run.lcn), offset);
    if (!position)
        return platform::fail(invalid(kOutsideVolumeReason));
    return *position;
}

// Reads `bytes` of a run from `offset` on into the writer (only what lies before the valid data
// length is read; the rest is zeros).
Result<void> copyRun(const NtfsVolumeGeometry& volume, const DataRun& run, uint64_t offset, uint64_t bytes,
                     StreamWriter& out)
{
    const uint64_t toRead = std::min(bytes, out.validAhead());
    std::vector<std::byte> chunk(static_cast<size_t>(std::min<uint64_t>(toRead, kNtfsStreamChunkBytes)));
    for (uint64_t done = 0; done < toRead;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(toRead - done, chunk.size()));
        auto at = deviceByteOf(volume, run, offset + done);
        if (!at)
            return platform::fail(at.error());
        auto piece = std::span(chunk).first(n);
        if (auto r = volume.device->readExact(*at, piece); !r)
            return platform::fail(r.error());
        if (auto r = out.bytes(piece); !r)
            return r;
        done += n;
    }
    return out.zeros(bytes - toRead);
}

// Every run the stream uses lies on the volume: checked before anything is handed on, so a file
// whose record points elsewhere fails instead of taking another file's (or partition's) bytes.
Result<void> checkRuns(const NtfsVolumeGeometry& volume, const DataRunList& runs, uint64_t usedBytes)
{
    for (const DataRun& run : runs) {
        if (usedBytes == 0)
            break;
        const uint64_t take = std::min(run.length, usedBytes);
        usedBytes -= take;
        if (run.sparse)
            continue;
        const uint64_t clusters = volume.clusterBytes ? (take + volume.clusterBytes - 1) / volume.clusterBytes : 0;
        uint64_t end = 0;
        if (run.lcn < 0 || __builtin_add_overflow(uint64_t(run.lcn), clusters, &end) ||
            (volume.clusterCount && end > *volume.clusterCount))
            return platform::fail(invalid(kOutsideVolumeReason));
    }
    return {};
}

Error shortRuns(uint64_t held, uint64_t dataSize)
{
    return invalid("data runs hold " + std::to_string(held) + " of " + std::to_string(dataSize) + " bytes");
}

Result<void> streamPlain(const NtfsVolumeGeometry& volume, const DataRunList& runs, uint64_t dataSize,
                         StreamWriter& out)
{
    uint64_t remaining = dataSize;
    for (const DataRun& run : runs) {
        if (remaining == 0)
            break;
        const uint64_t take = std::min(run.length, remaining);
        auto r = run.sparse ? out.zeros(take) : copyRun(volume, run, 0, take, out);
        if (!r)
            return r;
        remaining -= take;
    }
    return {};
}

// Walks the runs in pieces of at most one compression unit.
class RunCursor {
public:
    explicit RunCursor(const DataRunList& runs) : runs_(runs) {}

    struct Piece {
        const DataRun* run;
        uint64_t offset;
        uint64_t bytes;
    };

    // The pieces that make up the next `bytes` of the stream; fewer when the runs end.
    std::vector<Piece> take(uint64_t bytes)
    {
        std::vector<Piece> pieces;
        while (bytes > 0 && index_ < runs_.size()) {
            const DataRun& run = runs_[index_];
            const uint64_t n = std::min(bytes, run.length - offset_);
            if (n > 0)
                pieces.push_back({&run, offset_, n});
            bytes -= n;
            advance(n);
        }
        return pieces;
    }

    // Bytes from here to the end of the current run when that run is sparse, else 0.
    uint64_t sparseAhead() const
    {
        return index_ < runs_.size() && runs_[index_].sparse ? runs_[index_].length - offset_ : 0;
    }

    // Moves past `bytes` of the current run (at most sparseAhead()).
    void skip(uint64_t bytes) { advance(bytes); }

private:
    void advance(uint64_t bytes)
    {
        offset_ += bytes;
        if (index_ < runs_.size() && offset_ == runs_[index_].length) {
            ++index_;
            offset_ = 0;
        }
    }

    const DataRunList& runs_;
    size_t index_ = 0;
    uint64_t offset_ = 0;
};

// A compressed stream as a row of steps. A compression unit is stored one of three ways: all
// clusters present (not compressed), no clusters (zeros), or its compressed bytes in the first
// clusters and a sparse tail. Whole units that lie in one sparse run are one step, however many:
// a record may claim a petabyte of them, and the volume holds nothing for any.
class UnitWalk {
public:
    struct Step {
        uint64_t start = 0;   // stream byte of the step's first unit
        uint64_t wanted = 0;  // stream bytes it gives (the data size may end inside it)
        uint64_t covered = 0; // bytes its pieces cover
        uint64_t stored = 0;  // of those, bytes with clusters
        bool hole = false;    // whole units inside one sparse run: zeros, no pieces
        std::vector<RunCursor::Piece> pieces;

        bool compressed() const { return stored != 0 && stored != covered; }
        // A stored or sparse unit whose runs end before its bytes do: known from the runs alone.
        bool runsEndEarly() const { return !compressed() && covered < wanted; }
    };

    UnitWalk(const DataRunList& runs, const NtfsStreamShape& shape)
        : cursor_(runs), unitBytes_(shape.compressionUnitBytes), dataSize_(shape.dataSize)
    {
    }

    // The next step; false at the data's end.
    bool next(Step& step)
    {
        if (position_ >= dataSize_)
            return false;
        const uint64_t left = dataSize_ - position_;
        step = Step{};
        step.start = position_;
        if (const uint64_t units = cursor_.sparseAhead() / unitBytes_; units > 0) {
            step.covered = units * unitBytes_;
            step.hole = true;
            cursor_.skip(step.covered);
        } else {
            step.pieces = cursor_.take(unitBytes_);
            for (const auto& p : step.pieces) {
                step.covered += p.bytes;
                step.stored += p.run->sparse ? 0 : p.bytes;
            }
        }
        step.wanted = std::min(step.hole ? step.covered : unitBytes_, left);
        position_ += step.wanted;
        return true;
    }

private:
    RunCursor cursor_;
    uint64_t unitBytes_;
    uint64_t dataSize_;
    uint64_t position_ = 0;
};

// The runs hold every byte of the data, checked before anything is handed on: a file whose runs
// end early fails whole instead of leaving its first part behind.
Result<void> checkCoverage(const DataRunList& runs, const NtfsStreamShape& shape)
{
    if (shape.compressionUnitBytes == 0) {
        uint64_t held = 0;
        for (const DataRun& run : runs) {
            if (held >= shape.dataSize)
                break;
            held += std::min(run.length, shape.dataSize - held);
        }
        if (held < shape.dataSize)
            return platform::fail(shortRuns(held, shape.dataSize));
        return {};
    }
    UnitWalk walk(runs, shape);
    for (UnitWalk::Step step; walk.next(step);) {
        if (step.runsEndEarly())
            return platform::fail(shortRuns(step.start + step.covered, shape.dataSize));
    }
    return {};
}

Result<void> streamCompressed(const NtfsVolumeGeometry& volume, const DataRunList& runs,
                              const NtfsStreamShape& shape, StreamWriter& out)
{
    std::vector<std::byte> stored, expanded(static_cast<size_t>(shape.compressionUnitBytes));
    UnitWalk walk(runs, shape);
    for (UnitWalk::Step step; walk.next(step);) {
        if (step.runsEndEarly()) // checked before the first byte; kept here for the stream alone
            return platform::fail(shortRuns(step.start + step.covered, shape.dataSize));
        if (step.hole) {
            if (auto r = out.zeros(step.wanted); !r)
                return r;
            continue;
        }
        if (!step.compressed()) {
            uint64_t left = step.wanted;
            for (const auto& p : step.pieces) {
                const uint64_t n = std::min(left, p.bytes);
                auto r = p.run->sparse ? out.zeros(n) : copyRun(volume, *p.run, p.offset, n, out);
                if (!r)
                    return r;
                left -= n;
            }
            continue;
        }
        stored.resize(static_cast<size_t>(step.stored));
        size_t filled = 0;
        for (const auto& p : step.pieces) {
            if (p.run->sparse)
                continue;
            auto at = deviceByteOf(volume, *p.run, p.offset);
            if (!at)
                return platform::fail(at.error());
            if (auto r = volume.device->readExact(*at, std::span(stored).subspan(filled, p.bytes)); !r)
                return platform::fail(r.error());
            filled += static_cast<size_t>(p.bytes);
        }
        if (auto r = decompressLznt1(stored, expanded); !r)
            return platform::fail(std::move(Error(r.error()).within("compression unit at byte " +
                                                                   std::to_string(step.start))));
        if (auto r = out.bytes(std::span(expanded).first(static_cast<size_t>(step.wanted))); !r)
            return r;
    }
    return {};
}

} // namespace

std::optional<uint64_t> NtfsVolumeGeometry::deviceByte(uint64_t cluster, uint64_t offset) const
{
    uint64_t position = 0;
    if (__builtin_mul_overflow(cluster, clusterBytes, &position) || __builtin_add_overflow(position, offset, &position)
        || __builtin_add_overflow(position, volumeOffset, &position))
        return std::nullopt;
    return position;
}

platform::Error ntfsTooLarge(uint64_t dataSize, uint64_t maxBytes)
{
    return Error::fromCode(platform::win::NotEnoughMemory, "data of " + std::to_string(dataSize) +
                                                               " bytes exceeds the limit of " +
                                                               std::to_string(maxBytes) + " bytes");
}

Result<void> streamNtfsRuns(const NtfsVolumeGeometry& volume, const DataRunList& runs, const NtfsStreamShape& shape,
                            const NtfsDataSink& sink, const NtfsHoleSink& holes)
{
    if (!volume.device)
        return platform::fail(Error::fromCode(platform::win::InvalidHandle, "no device is open"));
    const uint64_t unit = shape.compressionUnitBytes;
    if (unit > kNtfsMaxCompressionUnitBytes)
        return platform::fail(invalid("compression unit of " + std::to_string(unit) + " bytes"));
    // A compressed stream uses its runs up to the end of its last unit.
    uint64_t used = shape.dataSize;
    if (unit != 0 && used % unit != 0 && __builtin_add_overflow(used, unit - used % unit, &used))
        used = UINT64_MAX;
    if (auto r = checkRuns(volume, runs, used); !r)
        return r;
    if (auto r = checkCoverage(runs, shape); !r)
        return r;
    StreamWriter out(shape, sink, holes);
    return unit != 0 ? streamCompressed(volume, runs, shape, out) : streamPlain(volume, runs, shape.dataSize, out);
}

Result<std::vector<std::byte>> readNtfsRuns(const NtfsVolumeGeometry& volume, const DataRunList& runs,
                                            const NtfsStreamShape& shape, uint64_t maxBytes)
{
    if (shape.dataSize > maxBytes)
        return platform::fail(ntfsTooLarge(shape.dataSize, maxBytes));
    std::vector<std::byte> data;
    data.reserve(static_cast<size_t>(shape.dataSize));
    auto r = streamNtfsRuns(volume, runs, shape, [&](std::span<const std::byte> chunk) -> Result<void> {
        data.insert(data.end(), chunk.begin(), chunk.end());
        return {};
    });
    if (!r)
        return platform::fail(r.error());
    return data;
}
