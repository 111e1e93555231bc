// Enabled-flag publication for the signature table.
#include "signature/table/SignatureTable.h"

#include <cstring>

SignatureTable::SignatureTable() : entries_(builtInSignatures())
{
    // A new table enables every type.
    enabled_.set();
}

EnabledSet SignatureTable::enabledSet() const
{
    std::lock_guard lock(enabledLock_);
    // The set is returned by value while the lock is held, so the caller keeps a whole snapshot
    // that later setEnabledSet calls do not touch.
    return enabled_;
}

void SignatureTable::setEnabledSet(const EnabledSet& set)
{
    std::lock_guard lock(enabledLock_);
    enabled_ = set;
}

bool SignatureTable::isEnabled(uint32_t index) const
{
    std::lock_guard lock(enabledLock_);
    // An index at or past kSignatureCount reports disabled instead of reaching bitset::test's
    // range check.
    return index < kSignatureCount && enabled_.test(index);
}

std::vector<uint32_t> SignatureTable::indicesNamed(const char* name) const
{
    std::vector<uint32_t> found;
    // Names are compared exactly and case-sensitively. Every match is kept, so variants of one
    // type all come back.
    for (uint32_t i = 0; i < kSignatureCount; ++i)
        if (std::strcmp(entries_[i].name, name) == 0)
            found.push_back(i);
    return found;
}
