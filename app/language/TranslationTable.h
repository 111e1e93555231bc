// The constant table of interface texts: an English key and its text in each other language.
#pragma once

#include "app/language/InterfaceLanguage.h"

#include <array>
#include <span>
#include <string_view>

inline constexpr int kTranslationEntryCount = 34;

struct TranslationEntry {
    std::u16string_view key;
    // One text per language other than English, in InterfaceLanguage order.
    std::array<std::u16string_view, kInterfaceLanguageCount - 1> texts;
};

// The entries in their fixed order; two of them share the key "Find" (the later one wins).
std::span<const TranslationEntry> translationTable();
// The entry's text in the language; for English the key itself.
std::u16string_view translationText(const TranslationEntry& entry, InterfaceLanguage language);
