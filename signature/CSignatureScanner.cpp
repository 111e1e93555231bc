// Table accessors, unit-level matchers and the committed session of the signature scanner.
#include "signature/CSignatureScanner.h"

#include <cstring>

namespace {
// hits() returns this empty list when there is no session, so callers always get a valid
// reference.
const std::vector<RawHit> kNoHits;

std::unexpected<RawCopyError> noSession()
{
    // SaveUnits, SaveHit and ReadHit all report a missing scan the same way: NoSuchHit with
    // InvalidHandle.
    return std::unexpected(RawCopyError{RawCopyError::NoSuchHit,
                                        platform::Error::fromCode(platform::win::InvalidHandle, "No RAW scan")});
}
} // namespace

CSignatureScanner::CSignatureScanner() = default;

void CSignatureScanner::BuildSignatureTable()
{
    // EnabledSet().set() turns on every bit, so every table entry starts enabled.
    table_.setEnabledSet(EnabledSet().set());
}

void CSignatureScanner::GetName(uint32_t index, char (&destination)[15]) const
{
    // Always copies the full 15 bytes of the array size, whether or not the name ends sooner.
    std::memcpy(destination, table_.entry(index).name, sizeof destination);
}

void CSignatureScanner::GetDescription(uint32_t index, char (&destination)[140]) const
{
    std::memcpy(destination, table_.entry(index).description, sizeof destination);
}

void CSignatureScanner::SetEnabled(uint32_t index, uint8_t value)
{
    // Only the value 1 enables an entry; any other value, 2 included, disables it.
    table_.setEnabled(index, value == 1);
}

uint8_t CSignatureScanner::IsEnabled(uint32_t index) const
{
    return table_.isEnabled(index) ? 1 : 0;
}

bool CSignatureScanner::readUnit(uint64_t unit, std::vector<std::byte>& buffer) const
{
    // Returns false without a session or without an opened device, so MatchHeader then answers -1.
    if (!session_ || !session_->device())
        return false;
    const UnitDevice& device = session_->device();
    buffer.resize(device.unitBytes());
    // Only a complete one-unit read counts; the buffer is first sized to exactly one unit.
    return device.readUnits(unit, 1, buffer) == 1;
}

int64_t CSignatureScanner::MatchHeader(uint64_t unit) const
{
    std::vector<std::byte> buffer;
    if (!readUnit(unit, buffer))
        return -1;
    const EnabledSet enabled = table_.enabledSet();
    // Entries are tried in table order, so the lowest enabled matching index is returned, the same
    // answer HeaderDispatch::match gives. Each header is compared at its own offset in the unit.
    for (uint32_t i = 0; i < kSignatureCount; ++i) {
        const SignatureEntry& e = table_.entry(i);
        if (enabled.test(i) && std::memcmp(buffer.data() + e.headerOffset, e.header, e.headerLength) == 0)
            return i;
    }
    return -1;
}

void CSignatureScanner::adopt(std::shared_ptr<const RawScanSession> session)
{
    session_ = std::move(session);
}

const std::vector<RawHit>& CSignatureScanner::hits() const
{
    // The hits live in the adopted session; adopting another session changes what this returns.
    return session_ ? session_->hits() : kNoHits;
}

std::expected<RawSaved, RawCopyError> CSignatureScanner::SaveUnits(const QString& path, uint64_t startUnit,
                                                               uint64_t size) const
{
    if (!session_)
        return noSession();
    return session_->SaveUnits(path, startUnit, size);
}

std::expected<RawSaved, RawCopyError> CSignatureScanner::SaveHit(const QString& path, uint64_t hitIndex) const
{
    if (!session_)
        return noSession();
    return session_->SaveHit(path, hitIndex);
}

std::expected<QByteArray, RawCopyError> CSignatureScanner::ReadHit(uint64_t hitIndex, uint64_t maxBytes) const
{
    if (!session_)
        return noSession();
    return session_->ReadHit(hitIndex, maxBytes);
}

CSignatureScanner& SignatureScanner()
{
    // Constructed on the first call; every caller shares this one instance for the life of the
    // process.
    static CSignatureScanner scanner;
    return scanner;
}
