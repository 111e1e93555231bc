// The 200 file types of the RAW scan in priority order (the first enabled match wins) and their
// enabled flags. Entries never change after construction; the flags are one set that is replaced
// as a whole, so a sweep that takes a snapshot never sees a half-rewritten choice.
#pragma once

#include "signature/table/SignatureEntry.h"

#include <array>
#include <bitset>
#include <mutex>
#include <vector>

using EnabledSet = std::bitset<kSignatureCount>;

class SignatureTable {
public:
    SignatureTable(); // every type enabled

    const SignatureEntry& entry(uint32_t index) const { return entries_[index]; }
    const std::array<SignatureEntry, kSignatureCount>& entries() const { return entries_; }

    EnabledSet enabledSet() const;
    // Publishes a whole new choice at once (what the file-types dialog's OK does).
    void setEnabledSet(const EnabledSet& set);
    bool isEnabled(uint32_t index) const;

    // Indices of the entries with this name, in table order ("zip" gives 7, 8, 9).
    std::vector<uint32_t> indicesNamed(const char* name) const;

private:
    std::array<SignatureEntry, kSignatureCount> entries_;
    mutable std::mutex enabledLock_;
    EnabledSet enabled_;
};

// The built-in entries, in index order.
const std::array<SignatureEntry, kSignatureCount>& builtInSignatures();
