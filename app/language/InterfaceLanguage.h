// The ten interface languages: their stored names and Windows language identifiers (LANGIDs), the
// LANGIDs each one answers, and the user's stored choice with the default-locale fallback.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <span>
#include <string_view>

// The main dialog's ten language check flags follow this order.
enum class InterfaceLanguage : int {
    English, German, Italian, Russian, Spanish, French, Japanese, Portuguese, Chinese, Korean
};
inline constexpr int kInterfaceLanguageCount = 10;

struct InterfaceLanguageRow {
    InterfaceLanguage language;
    std::u16string_view storedName;           // the text of the "language" setting that selects it
    quint16 langId;                            // the LANGID the stored name stands for
    std::span<const quint16> answeredLangIds;  // every LANGID that gets this language's texts
};

const InterfaceLanguageRow& interfaceLanguageRow(InterfaceLanguage language);
QString storedLanguageName(InterfaceLanguage language);

// Exact, case-sensitive match against the ten stored names ("Deutsch" or "german" match none).
std::optional<InterfaceLanguage> languageForStoredName(const QString& name);
// The language whose answered set holds the LANGID; English for any LANGID outside the nine sets.
InterfaceLanguage languageForLangId(quint16 langId);

// The stored choice as the settings hold it: the text up to its first NUL; a value of more than
// 63 characters is no stored name, whatever it starts with (the ten names are far shorter, so a
// longer value is something else under the key).
std::optional<InterfaceLanguage> languageForStoredValue(const QVariant& value);

// The "language" setting as stored, invalid when it is missing; read anew on each call.
QVariant storedLanguageValue();

// The stored choice, kept in memory and refreshed by storeLanguage; nullopt when the setting is
// missing or names none of the ten languages.
std::optional<InterfaceLanguage> storedLanguage();
// Writes the language's stored name and refreshes the kept choice from the settings whatever the
// write did; returns false when the settings could not be written (callers may ignore it).
bool storeLanguage(InterfaceLanguage language);
// Re-reads the setting, for when it was changed outside storeLanguage (another settings path).
void reloadStoredLanguage();

// The language the interface texts come in now: the stored choice, else the default locale's.
InterfaceLanguage currentInterfaceLanguage();
