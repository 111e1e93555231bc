// The signature scanner: the table of 200 file types with their enabled flags, and what the last
// RAW scan left for copy-out and preview. One object lives for the whole run (SignatureScanner());
// a RAW scan's outcome is committed into it on the main thread. The sweep matches headers through
// HeaderDispatch and finds footers through FooterFinder.
#pragma once

#include "signature/raw/RawScanSession.h"
#include "signature/table/SignatureTable.h"

#include <memory>

class CSignatureScanner {
public:
    CSignatureScanner();

    // Resets every flag to enabled; the entries themselves are built in.
    void BuildSignatureTable();
    uint32_t signatureCount() const { return kSignatureCount; }
    const SignatureTable& table() const { return table_; }
    SignatureTable& table() { return table_; }

    void GetName(uint32_t index, char (&destination)[15]) const;
    void GetDescription(uint32_t index, char (&destination)[140]) const;
    uint8_t IsEnabled(uint32_t index) const;

    // Replaces the last scan's device and hits (main thread, at a scan's end).
    void adopt(std::shared_ptr<const RawScanSession> session);
    const std::shared_ptr<const RawScanSession>& session() const { return session_; }

private:
    SignatureTable table_;
    std::shared_ptr<const RawScanSession> session_;
};

// The one scanner of the program.
CSignatureScanner& SignatureScanner();
