// Table accessors and the committed session of the signature scanner.
#include "signature/sweep/CSignatureScanner.h"

#include <cstring>

CSignatureScanner::CSignatureScanner() = default;

void CSignatureScanner::BuildSignatureTable()
{
    // A default EnabledSet with set() has every bit on, so every type becomes enabled.
    table_.setEnabledSet(EnabledSet().set());
}

void CSignatureScanner::GetName(uint32_t index, char (&destination)[15]) const
{
    // Copies all 15 bytes, so the entry's name field must span at least that many.
    std::memcpy(destination, table_.entry(index).name, sizeof destination);
}

void CSignatureScanner::GetDescription(uint32_t index, char (&destination)[140]) const
{
    std::memcpy(destination, table_.entry(index).description, sizeof destination);
}

uint8_t CSignatureScanner::IsEnabled(uint32_t index) const
{
    return table_.isEnabled(index) ? 1 : 0;
}

void CSignatureScanner::adopt(std::shared_ptr<const RawScanSession> session)
{
    // Readers still holding the old session's shared_ptr keep its device and hits alive after
    // this.
    session_ = std::move(session);
}

CSignatureScanner& SignatureScanner()
{
    // Built on first call; C++ makes that first construction happen once even across threads.
    static CSignatureScanner scanner;
    return scanner;
}
