// CNTFSDrive, the table's own runs: record 0 checked to be the table's own record, and the pieces
// of the table's data that record 0's attribute list places in extension records. On a large,
// long-used volume the table lies in more pieces than record 0 can list; each further piece
// names its first VCN, and the extension records holding them are read through the pieces
// already known (record 0's own first runs hold them on real volumes).
#include "disk/ntfs/CNTFSDrive.h"

#include "disk/ntfs/NtfsRunList.h"

#include <QString>

#include <algorithm>

using platform::Error;
using platform::Result;
namespace L = ntfs_layout;

namespace {

Error invalid(const std::string& text) { return Error::fromCode(platform::win::InvalidParameter, text); }

std::string said(const Error& error)
{
    return error.context.empty() ? error.message() : error.context + ": " + error.message();
}

// Clusters the runs take up in the stream, sparse ones included (decoded lengths are whole clusters).
uint64_t clustersOf(const DataRunList& runs, uint32_t clusterBytes)
{
    uint64_t clusters = 0;
    for (const DataRun& run : runs)
        clusters += run.length / clusterBytes;
    return clusters;
}

bool isTableData(const NtfsAttributeListEntry& entry) { return entry.type == L::attr::kData && entry.unnamed; }

} // namespace

Result<void> CNTFSDrive::TakeTableRuns(const CMFTRecord& record0, uint64_t mftFirstCluster)
{
    // Another file's record in record 0's place has runs too, but they do not lead back to it.
    const CMFTRecord::DataPiece& first = record0.dataPieces.front();
    if (first.firstVcn != 0 || first.runs.front().sparse || uint64_t(first.runs.front().lcn) != mftFirstCluster)
        return platform::fail(invalid("it is not the table's own record: its data does not start at cluster " +
                                      std::to_string(mftFirstCluster) + ", where it lies"));
    std::vector<NtfsAttributeListEntry> entries;
    std::optional<std::string> stop;
    bool listRead = true;
    if (record0.hasAttributeList) {
        const auto value = record0.ReadAttributeList();
        auto parsed = value ? parseNtfsAttributeList(*value) : platform::fail(value.error());
        listRead = parsed.has_value();
        if (parsed)
            entries = std::move(*parsed);
        else
            stop = "MFT record 0: its attribute list cannot be read (" + said(parsed.error()) + ")";
    }
    DataRunList runs = first.runs;
    const uint64_t tableBytes = std::min(mftDataSize_, TableByteLimit());
    mftRuns = clipNtfsRuns(runs, tableBytes, clusterCount(), clusterSize_);
    for (const NtfsAttributeListEntry& entry : entries) {
        if (!isTableData(entry) || (entry.recordNumber == 0 && entry.firstVcn == 0))
            continue;
        auto piece = TablePiece(record0, entry, clustersOf(runs, clusterSize_));
        if (!piece) {
            stop = said(piece.error());
            break;
        }
        runs.insert(runs.end(), piece->begin(), piece->end());
        // Later extension records may lie in this piece.
        mftRuns = clipNtfsRuns(runs, tableBytes, clusterCount(), clusterSize_);
    }
    uint64_t coveredBytes = 0;
    if (__builtin_mul_overflow(clustersOf(runs, clusterSize_), uint64_t(clusterSize_), &coveredBytes))
        coveredBytes = UINT64_MAX;
    if (coveredBytes < mftDataSize_)
        tableGap_ = stop.value_or(record0.hasAttributeList
                                      ? "MFT record 0's attribute list names no piece of the table from VCN " +
                                            std::to_string(clustersOf(runs, clusterSize_)) + " on"
                                      : "MFT record 0 holds the table's first pieces and no attribute list naming the rest");
    return CheckTableName(record0, entries, listRead);
}

Result<DataRunList> CNTFSDrive::TablePiece(const CMFTRecord& record0, const NtfsAttributeListEntry& entry,
                                           uint64_t nextVcn)
{
    const std::string where = "MFT record " + std::to_string(entry.recordNumber);
    const auto wrong = [&](const std::string& what) { return platform::fail(invalid(what).within(where)); };
    if (entry.firstVcn != nextVcn)
        return wrong("record 0's attribute list places a piece of the table here at VCN " +
                     std::to_string(entry.firstVcn) + ", where the table goes on at VCN " + std::to_string(nextVcn));
    std::unique_ptr<CMFTRecord> read;
    if (entry.recordNumber != 0) {
        auto listed = ReadListedRecord(entry);
        if (!listed)
            return platform::fail(listed.error());
        read = std::move(*listed);
    } else if (entry.sequence != record0.sequenceNumber) {
        return wrong("record 0's attribute list names it with sequence number " + std::to_string(entry.sequence) +
                     ", it has " + std::to_string(record0.sequenceNumber));
    }
    const CMFTRecord& holder = read ? *read : record0;
    const auto piece = std::ranges::find(holder.dataPieces, entry.firstVcn, &CMFTRecord::DataPiece::firstVcn);
    if (piece == holder.dataPieces.end())
        return wrong("it holds no piece of the table from VCN " + std::to_string(entry.firstVcn));
    // The runs place every later piece: they must fill the VCNs the piece claims, no more, no less.
    const uint64_t clusters = clustersOf(piece->runs, clusterSize_);
    if (piece->lastVcn < piece->firstVcn || piece->lastVcn - piece->firstVcn + 1 != clusters || clusters == 0)
        return wrong("its piece of the table from VCN " + std::to_string(piece->firstVcn) + " to " +
                     std::to_string(piece->lastVcn) + " has runs of " + std::to_string(clusters) + " clusters");
    return piece->runs;
}

Result<std::unique_ptr<CMFTRecord>> CNTFSDrive::ReadListedRecord(const NtfsAttributeListEntry& entry)
{
    const std::string where = "MFT record " + std::to_string(entry.recordNumber);
    const auto wrong = [&](const std::string& what) { return platform::fail(invalid(what).within(where)); };
    if (!MapMftRecord(entry.recordNumber))
        return wrong("it lies beyond the pieces of the table found before it");
    auto bytes = ReadMftRecord(entry.recordNumber);
    if (!bytes)
        return platform::fail(bytes.error().context.empty() ? Error(bytes.error()).within(where) : bytes.error());
    auto record = std::make_unique<CMFTRecord>();
    auto parsed = PrepareRecord(*record);
    if (parsed)
        parsed = record->LoadRunList(*bytes, false, false);
    if (auto r = Finish(*record, std::move(parsed)); !r)
        return platform::fail(Error(r.error()).within(where));
    // A record freed and used again since the list was written holds another file's attributes.
    if (!record->inUse)
        return wrong("it is not in use");
    if (record->sequenceNumber != entry.sequence)
        return wrong("record 0's attribute list names it with sequence number " + std::to_string(entry.sequence) +
                     ", it has " + std::to_string(record->sequenceNumber));
    if ((record->baseRecord & L::filename::kRecordNumberMask) != 0)
        return wrong("it belongs to record " + std::to_string(record->baseRecord & L::filename::kRecordNumberMask) +
                     ", not to the table");
    return record;
}

Result<void> CNTFSDrive::CheckTableName(const CMFTRecord& record0, const std::vector<NtfsAttributeListEntry>& entries,
                                        bool listRead)
{
    std::u16string name = record0.KeptName();
    if (!record0.hasFileName) {
        // Its name may be in a record that an unreadable list names: the data's place decides.
        if (record0.hasAttributeList && !listRead)
            return {};
        const auto listed = std::ranges::find_if(entries, [](const NtfsAttributeListEntry& e) {
            return e.type == L::attr::kFileName && e.recordNumber != 0;
        });
        if (listed == entries.end())
            return platform::fail(invalid("it is not the table's own record: it has no name"));
        // A name that cannot be read leaves the data's place to decide: it leads back to record 0.
        auto holder = ReadListedRecord(*listed);
        if (!holder || !(*holder)->hasFileName)
            return {};
        name = (*holder)->KeptName();
    }
    if (name != u"$MFT")
        return platform::fail(invalid("it is another file's record (\"" + QString::fromStdU16String(name).toStdString() +
                                      "\"), not the table's own"));
    return {};
}
