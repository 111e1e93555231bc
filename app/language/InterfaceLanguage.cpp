// The language table, the stored choice of the interface language and the default-locale rule.
#include "app/language/InterfaceLanguage.h"

#include "app/language/LocaleLanguage.h"

#include <QSettings>

#include <algorithm>
#include <array>
#include <atomic>

namespace {

constexpr std::array<quint16, 0> kEnglishIds{};
constexpr std::array<quint16, 5> kGermanIds{0x0407, 0x0807, 0x0C07, 0x1007, 0x1407};
constexpr std::array<quint16, 2> kItalianIds{0x0410, 0x0810};
constexpr std::array<quint16, 1> kRussianIds{0x0419};
constexpr std::array<quint16, 20> kSpanishIds{
    0x040A, 0x080A, 0x0C0A, 0x100A, 0x140A, 0x180A, 0x1C0A, 0x200A, 0x240A, 0x280A,
    0x2C0A, 0x300A, 0x340A, 0x380A, 0x3C0A, 0x400A, 0x440A, 0x480A, 0x4C0A, 0x500A};
constexpr std::array<quint16, 6> kFrenchIds{0x040C, 0x080C, 0x0C0C, 0x100C, 0x140C, 0x180C};
constexpr std::array<quint16, 1> kJapaneseIds{0x0411};
constexpr std::array<quint16, 2> kPortugueseIds{0x0416, 0x0816};
constexpr std::array<quint16, 5> kChineseIds{0x0404, 0x0804, 0x0C04, 0x1004, 0x1404};
constexpr std::array<quint16, 1> kKoreanIds{0x0412};

// English answers no LANGID: its texts are the keys, which every unanswered LANGID gets anyway.
const std::array<InterfaceLanguageRow, kInterfaceLanguageCount> kLanguages{{
    {InterfaceLanguage::English, u"English", 0x0409, kEnglishIds},
    {InterfaceLanguage::German, u"German", 0x0407, kGermanIds},
    {InterfaceLanguage::Italian, u"Italian", 0x0410, kItalianIds},
    {InterfaceLanguage::Russian, u"Russian", 0x0419, kRussianIds},
    {InterfaceLanguage::Spanish, u"Spanish", 0x0C0A, kSpanishIds},
    {InterfaceLanguage::French, u"French", 0x040C, kFrenchIds},
    {InterfaceLanguage::Japanese, u"Japanese", 0x0411, kJapaneseIds},
    {InterfaceLanguage::Portuguese, u"Portuguese", 0x0416, kPortugueseIds},
    {InterfaceLanguage::Chinese, u"Chinese", 0x0C04, kChineseIds},
    {InterfaceLanguage::Korean, u"Korean", 0x0412, kKoreanIds},
}};

const QString kLanguageValue = QStringLiteral("language");
// The longest value still read as a stored name. The ten names are far shorter: a longer value
// under the key is something else that merely starts like one, and picks no language.
constexpr qsizetype kMaxStoredValueLength = 63;

// The kept stored choice: a language index, kNoStoredLanguage, or kNotLoaded before the first read.
constexpr int kNotLoaded = -2;
constexpr int kNoStoredLanguage = -1;
std::atomic<int> keptChoice{kNotLoaded};

QSettings languageSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Qorvane Recovery"),
                     QStringLiteral("Qorvane Recovery"));
}

} // namespace

QVariant storedLanguageValue() { return languageSettings().value(kLanguageValue); }

namespace {

int readStoredChoice()
{
    const std::optional<InterfaceLanguage> language = languageForStoredValue(storedLanguageValue());
    return language ? static_cast<int>(*language) : kNoStoredLanguage;
}

} // namespace

const InterfaceLanguageRow& interfaceLanguageRow(InterfaceLanguage language)
{
    return kLanguages.at(static_cast<std::size_t>(language));
}

QString storedLanguageName(InterfaceLanguage language)
{
    const std::u16string_view name = interfaceLanguageRow(language).storedName;
    return QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
}

std::optional<InterfaceLanguage> languageForStoredName(const QString& name)
{
    for (const InterfaceLanguageRow& row : kLanguages) {
        if (QStringView(row.storedName) == name)
            return row.language;
    }
    return std::nullopt;
}

InterfaceLanguage languageForLangId(quint16 langId)
{
    for (const InterfaceLanguageRow& row : kLanguages) {
        if (std::ranges::find(row.answeredLangIds, langId) != row.answeredLangIds.end())
            return row.language;
    }
    return InterfaceLanguage::English;
}

std::optional<InterfaceLanguage> languageForStoredValue(const QVariant& value)
{
    if (!value.isValid())
        return std::nullopt;
    const QString text = value.toString();
    if (text.size() > kMaxStoredValueLength)
        return std::nullopt;
    return languageForStoredName(text.section(QChar(u'\0'), 0, 0));
}

std::optional<InterfaceLanguage> storedLanguage()
{
    int choice = keptChoice.load();
    if (choice == kNotLoaded) {
        int loaded = readStoredChoice();
        // A reload that ran meanwhile read the settings later than we did: its answer stands.
        choice = keptChoice.compare_exchange_strong(choice, loaded) ? loaded : choice;
    }
    if (choice == kNoStoredLanguage)
        return std::nullopt;
    return static_cast<InterfaceLanguage>(choice);
}

bool storeLanguage(InterfaceLanguage language)
{
    bool written = false;
    {
        QSettings settings = languageSettings();
        settings.setValue(kLanguageValue, storedLanguageName(language));
        settings.sync();
        written = settings.status() == QSettings::NoError;
    }
    reloadStoredLanguage();
    return written;
}

void reloadStoredLanguage() { keptChoice.store(readStoredChoice()); }

InterfaceLanguage currentInterfaceLanguage()
{
    const std::optional<InterfaceLanguage> stored = storedLanguage();
    return languageForLangId(stored ? interfaceLanguageRow(*stored).langId : userDefaultLangId());
}
