// FILE record parsing: fix-up, the bounded attribute walk and the data actions of each mode.
#include "disk/ntfs/CMFTRecord.h"

#include "disk/ntfs/NtfsFixup.h"
#include "disk/ntfs/NtfsRunList.h"

#include <algorithm>
#include <cstring>

using platform::ByteReader;
using platform::Error;
using platform::Result;
namespace L = ntfs_layout;

namespace {

// Every rejection by the parser shares InvalidParameter; only the text differs.
Error invalid(const std::string& text) { return Error::fromCode(platform::win::InvalidParameter, text); }

// A header too short to hold the non-resident byte is treated as resident.
bool isNonResident(const ByteReader& attribute) { return attribute.u8(L::attr::kNonResident).value_or(0) != 0; }

// The value of a resident attribute, checked to lie inside the attribute.
std::optional<ByteReader> residentValue(const ByteReader& attribute)
{
    auto length = attribute.u32le(L::attr::kValueLength);
    auto offset = attribute.u16le(L::attr::kValueOffset);
    if (!length || !offset)
        return std::nullopt;
    // sub yields nullopt unless offset + length lies inside the attribute.
    return attribute.sub(*offset, *length);
}

} // namespace

void CMFTRecord::SetDriveHandle(platform::DevicePtr device) { volume_.device = std::move(device); }

Result<void> CMFTRecord::SetRecordInfo(uint64_t volumeOffset, uint32_t recordSize, uint32_t clusterSize)
{
    // The record size is checked first, so when both sizes are zero only its message is stored. A
    // refusal leaves the geometry and record size as they were.
    const char* text = recordSize == 0 ? "ERROR_INVALID_PARAMETER2" : clusterSize == 0 ? "ERROR_INVALID_PARAMETER4" : nullptr;
    if (text != nullptr) {
        messages.emplace_back(text);
        return platform::fail(invalid(text));
    }
    volume_.volumeOffset = volumeOffset;
    volume_.clusterBytes = clusterSize;
    recordSize_ = recordSize;
    return {};
}

Result<void> CMFTRecord::LoadRunList(std::span<std::byte> record, bool listing, bool directories)
{
    // Runs and Read carry no sinks. Copy carries pointers to the caller's sinks, which are used
    // only while Parse runs.
    return Parse(record, Action{Mode::Runs, listing, directories, 0, nullptr, nullptr});
}

Result<void> CMFTRecord::ExtractData(std::span<std::byte> record, bool listing, bool directories,
                                     uint64_t maxDataBytes)
{
    return Parse(record, Action{Mode::Read, listing, directories, maxDataBytes, nullptr, nullptr});
}

Result<void> CMFTRecord::ExtractDataToFile(std::span<std::byte> record, const NtfsDataSink& sink, bool listing,
                                           bool directories, const NtfsHoleSink& holes)
{
    return Parse(record, Action{Mode::Copy, listing, directories, 0, &sink, &holes});
}

Result<void> CMFTRecord::Reject(const std::string& what) const { return platform::fail(invalid(what)); }

Result<void> CMFTRecord::Parse(std::span<std::byte> record, const Action& action)
{
    const bool copy = action.mode == Mode::Copy;
    // This covers a null buffer, a buffer shorter than the record, and a call before
    // SetRecordInfo.
    if (record.data() == nullptr || record.size() < recordSize_ || recordSize_ == 0) {
        // The text depends on which check failed and whether the mode is Copy. With a buffer and a
        // record size present, the buffer is short; otherwise the buffer is null or no record size
        // was set.
        const char* text = record.data() != nullptr && recordSize_ != 0
                               ? (copy ? "ERROR_INVALID_PARAMETER1" : "ERROR_INVALID_PARAMETER6")
                               : (copy ? "ERROR_INVALID_PARAMETER8" : "ERROR_INVALID_PARAMETER7");
        messages.emplace_back(text);
        return Reject(text);
    }
    // Only the record's own bytes are parsed, even when the caller's buffer is larger.
    record = record.first(recordSize_);
    // Only the data results are reset here. The kept names, runList and dataPieces are not, which
    // fits one record per object.
    dataBuffer.clear();
    dataSize = 0;
    hasData = false;
    // Copying from a block that is no FILE record would write garbage and call it the file.
    if (std::memcmp(record.data(), "FILE", 4) != 0)
        return Reject("not a FILE record");
    // The fix-up restores the sector-end bytes in place, in the caller's buffer.
    if (!applyNtfsFixup(record, recordSize_))
        return Reject("update-sequence array outside the record");
    const ByteReader bytes(record);
    recordFlags = *bytes.u16le(L::record::kFlags);
    sequenceNumber = *bytes.u16le(L::record::kSequenceNumber);
    baseRecord = *bytes.u64le(L::record::kBaseRecord);
    inUse = (recordFlags & L::record::kFlagInUse) ? 1 : 0;
    // Listing without directories describes free records only. An in-use record returns here with
    // just the header fields set.
    if (action.listing && inUse && !action.directories)
        return {};
    // Directories mode succeeds without walking any record that lacks the directory flag.
    if (action.directories && !(recordFlags & L::record::kFlagDirectory))
        return {};
    auto walked = WalkAttributes(bytes, action);
    // The fallback runs after the whole walk, so a Win32/POSIX name wins wherever it lies in the
    // record. It also runs when the walk failed.
    if (!hasFileName && hasDosName_) {
        fileNameValue = dosName_;
        hasFileName = true;
    }
    return walked;
}

Result<void> CMFTRecord::WalkAttributes(const ByteReader& record, const Action& action)
{
    size_t offset = *record.u16le(L::record::kFirstAttribute);
    // Every step advances by a non-zero length, so the walk ends within the record.
    while (true) {
        // An offset advanced to the record's end without meeting the end marker is a rejection.
        if (offset >= record.size())
            return Reject("attribute walk left the record");
        auto type = record.u32le(offset);
        if (!type)
            return Reject("attribute header past the record");
        if (*type == L::attr::kEndMarker)
            return {};
        auto length = record.u32le(offset + L::attr::kLength);
        if (!length)
            return Reject("attribute header past the record");
        // An attribute longer than the whole record ends the walk without error, as does an index
        // root or index allocation. What was gathered so far is kept, and later attributes are not
        // seen.
        if (*length > record.size() || *type == L::attr::kIndexRoot || *type == L::attr::kIndexAllocation)
            return {};
        // Type codes above the last known one also end the walk quietly.
        if (*type > L::attr::kLastKnownType)
            return {};
        // A zero length is the walk's last attribute: it reaches to the record's end at most.
        const size_t span = *length != 0 ? *length : record.size() - offset;
        auto attribute = record.sub(offset, span);
        if (!attribute)
            return Reject("attribute runs past the record");
        // A handler's failure ends the walk at once; results gathered before it stay.
        if (auto r = HandleAttribute(*type, *attribute, action); !r)
            return r;
        if (*length == 0)
            return {};
        offset += *length;
    }
}

Result<void> CMFTRecord::HandleAttribute(uint32_t type, const ByteReader& attribute, const Action& action)
{
    switch (type) {
    case L::attr::kStandardInformation: return KeepStandardInfo(attribute);
    case L::attr::kFileName: return KeepFileName(attribute);
    case L::attr::kAttributeList:
        // The attribute list matters only to callers that follow pieces, so it is kept in Runs
        // mode outside listing.
        if (action.mode == Mode::Runs && !action.listing)
            KeepAttributeList(attribute);
        return {};
    case L::attr::kData: return HandleData(attribute, action);
    default: return {};
    }
}

Result<void> CMFTRecord::KeepStandardInfo(const ByteReader& attribute)
{
    // The value is capped at 64 KiB when non-resident. Only the first kKeptBytes are kept, and a
    // shorter value leaves the rest zero.
    auto value = ReadAttributeValue(attribute, kMaxMetadataValueBytes);
    if (!value)
        return platform::fail(value.error());
    standardInfo.fill(std::byte{0});
    std::copy_n(value->begin(), std::min(value->size(), standardInfo.size()), standardInfo.begin());
    return {};
}

Result<void> CMFTRecord::KeepFileName(const ByteReader& attribute)
{
    auto value = ReadAttributeValue(attribute, kMaxMetadataValueBytes);
    if (!value)
        return platform::fail(value.error());
    const ByteReader bytes(*value);
    auto nameLength = bytes.u8(L::filename::kNameLength);
    auto nameSpace = bytes.u8(L::filename::kNamespace);
    // The name length counts UTF-16 units, so 2 * length bytes must lie inside the value from the
    // name's offset.
    if (!nameLength || !nameSpace || !bytes.has(L::filename::kName, size_t(*nameLength) * 2))
        return Reject("file name longer than its attribute");
    // DOS-namespace names go aside to dosName_. Any other name overwrites fileNameValue, so the
    // last one in the record wins.
    auto& target = *nameSpace == L::filename::kNamespaceDos ? dosName_ : fileNameValue;
    target.fill(std::byte{0});
    std::copy_n(value->begin(), std::min(value->size(), target.size()), target.begin());
    (*nameSpace == L::filename::kNamespaceDos ? hasDosName_ : hasFileName) = true;
    return {};
}

std::u16string CMFTRecord::KeptName() const
{
    if (!hasFileName)
        return {};
    const ByteReader name(fileNameValue);
    // The length is read from the kept copy, and each unit is decoded little-endian from the
    // name's offset.
    std::u16string text(*name.u8(L::filename::kNameLength), u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(*name.u16le(L::filename::kName + 2 * i));
    return text;
}

void CMFTRecord::KeepAttributeList(const ByteReader& attribute)
{
    // Only the first attribute list is kept; later ones are ignored.
    if (hasAttributeList)
        return;
    hasAttributeList = true;
    // The whole attribute, header included, is kept so ReadAttributeList can read it either
    // resident or through its runs.
    attributeListAttribute_.assign(attribute.bytes().begin(), attribute.bytes().end());
}

Result<std::vector<std::byte>> CMFTRecord::ReadAttributeList() const
{
    if (!hasAttributeList)
        return std::vector<std::byte>{};
    return ReadAttributeValue(ByteReader(attributeListAttribute_), L::attrlist::kMaxListBytes);
}

Result<void> CMFTRecord::KeepDataPiece(const ByteReader& attribute)
{
    // A resident piece has no runs and adds nothing.
    if (!isNonResident(attribute))
        return {};
    auto first = attribute.u64le(L::attr::kFirstVcn);
    auto last = attribute.u64le(L::attr::kLastVcn);
    if (!first || !last)
        return Reject("non-resident attribute header past its length");
    auto runs = DecodeDataRuns(attribute);
    if (!runs)
        return platform::fail(runs.error());
    // runList takes only the first piece's runs; dataPieces records every piece with its VCN
    // range.
    if (dataPieces.empty())
        runList.insert(runList.end(), runs->begin(), runs->end());
    dataPieces.push_back({*first, *last, std::move(*runs)});
    return {};
}

Result<void> CMFTRecord::HandleData(const ByteReader& attribute, const Action& action)
{
    // Named data attributes are alternate streams; the first unnamed one is the file's data.
    if (attribute.u8(L::attr::kNameLength).value_or(1) != 0)
        return {};
    if (hasData) {
        // A further piece of a stream split over pieces (the table's own). One that cannot be
        // decoded is left out: the stream lacks what it held, the record stays readable.
        if (action.mode == Mode::Runs && !action.listing)
            (void)KeepDataPiece(attribute);
        return {};
    }
    // A non-resident stream's size is its data-size field; a resident one's is its value length.
    auto size = isNonResident(attribute) ? attribute.u64le(L::attr::kDataSize)
                                         : std::optional<uint64_t>(attribute.u32le(L::attr::kValueLength));
    if (!size)
        return Reject("data attribute header past its length");
    // hasData and dataSize are set before the listing return, so a listing still reports the size.
    hasData = true;
    dataSize = *size;
    if (action.listing)
        return {};
    // Encrypted data cannot be read back without the owner's key: its clusters are not the file.
    if (action.mode != Mode::Runs && (attribute.u16le(L::attr::kFlags).value_or(0) & L::attr::kFlagEncrypted))
        return platform::fail(Error::fromCode(platform::win::AccessDenied, kEncryptedReason));
    switch (action.mode) {
    case Mode::Runs: return KeepDataPiece(attribute);
    case Mode::Read: {
        auto value = ReadAttributeValue(attribute, action.maxDataBytes);
        if (!value)
            return platform::fail(value.error());
        dataBuffer = std::move(*value);
        return {};
    }
    // ExtractDataToFile always sets both pointers, so they are not null here.
    case Mode::Copy: return WriteAttributeValue(attribute, *action.sink, *action.holes);
    }
    // This is reached only for a mode value outside the enum.
    return {};
}

Result<DataRunList> CMFTRecord::DecodeDataRuns(const ByteReader& attribute) const
{
    auto offset = attribute.u16le(L::attr::kRunListOffset);
    if (!offset)
        return platform::fail(invalid("non-resident attribute header past its length"));
    // The runs start at the header's run-list offset and are decoded against the cluster size.
    return decodeNtfsRunList(attribute, *offset, volume_.clusterBytes);
}

Result<NtfsStreamShape> CMFTRecord::StreamShape(const ByteReader& attribute) const
{
    auto size = attribute.u64le(L::attr::kDataSize);
    auto valid = attribute.u64le(L::attr::kInitializedSize);
    auto unit = attribute.u8(L::attr::kCompressionUnit);
    auto flags = attribute.u16le(L::attr::kFlags);
    if (!size || !valid || !unit || !flags)
        return platform::fail(invalid("non-resident attribute header past its length"));
    NtfsStreamShape shape{*size, *valid, 0};
    if (*flags & L::attr::kFlagCompressed) {
        // 2^unit clusters; a compressed attribute without a unit size has nothing to expand by.
        if (*unit == 0 || *unit > 16)
            return platform::fail(invalid("compression unit of 2^" + std::to_string(*unit) + " clusters"));
        // Example: unit 4 with 4096-byte clusters gives 4096 << 4 = 65536-byte compression units.
        shape.compressionUnitBytes = volume_.clusterBytes << *unit;
    }
    return shape;
}

Result<std::vector<std::byte>> CMFTRecord::ReadAttributeValue(const ByteReader& attribute, uint64_t maxBytes) const
{
    if (!isNonResident(attribute)) {
        auto value = residentValue(attribute);
        if (!value)
            return platform::fail(invalid("resident value outside its attribute"));
        // A resident value is checked against the cap before it is copied.
        if (value->size() > maxBytes)
            return platform::fail(ntfsTooLarge(value->size(), maxBytes));
        return std::vector<std::byte>(value->bytes().begin(), value->bytes().end());
    }
    auto shape = StreamShape(attribute);
    if (!shape)
        return platform::fail(shape.error());
    auto runs = DecodeDataRuns(attribute);
    if (!runs)
        return platform::fail(runs.error());
    // The shape (size, initialized size and compression unit) is passed with the runs so the
    // reader can zero-fill and expand; maxBytes is enforced there.
    return readNtfsRuns(volume_, *runs, *shape, maxBytes);
}

Result<void> CMFTRecord::WriteAttributeValue(const ByteReader& attribute, const NtfsDataSink& sink,
                                             const NtfsHoleSink& holes) const
{
    if (!isNonResident(attribute)) {
        auto value = residentValue(attribute);
        if (!value)
            return Reject("resident value outside its attribute");
        // A resident value goes to the sink in one call and never reaches the hole sink.
        return sink(value->bytes());
    }
    auto shape = StreamShape(attribute);
    if (!shape)
        return platform::fail(shape.error());
    auto runs = DecodeDataRuns(attribute);
    if (!runs)
        return platform::fail(runs.error());
    // A non-resident stream is streamed run by run, with its holes sent to `holes` or to `sink` as
    // zeros.
    return streamNtfsRuns(volume_, *runs, *shape, sink, holes);
}
