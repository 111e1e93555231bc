// The user's default locale on Linux, taken where the messages locale comes from (LC_ALL,
// LC_MESSAGES, LANG), and its Windows language identifier, so the language table decides.
#pragma once

#include <QString>

inline constexpr quint16 kLangIdEnglishUs = 0x0409;
// What Windows gives a locale that has no identifier of its own; no language answers it.
inline constexpr quint16 kLangIdCustomUnspecified = 0x1000;

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; "C" when none is.
QString userLocaleName();
// "de_AT.UTF-8@euro" -> 0x0C07. A language without territory gives its default sublanguage; a
// territory the table does not hold gives kLangIdCustomUnspecified; C and POSIX give English (US).
quint16 langIdForLocaleName(const QString& localeName);
// The LANGID of the user's default locale.
quint16 userDefaultLangId();
