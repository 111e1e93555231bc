// Maps a POSIX locale name onto the Windows language identifiers of the interface languages.
#include "app/language/LocaleLanguage.h"

#include <QtGlobal>

#include <array>
#include <string_view>

namespace {

struct LocaleLangId {
    std::string_view language;   // ISO 639-1, lower case
    std::string_view territory;  // ISO 3166-1, upper case; empty for the language alone
    quint16 langId;
};

// The locales whose identifiers the interface languages answer, plus Spanish (United States),
// which has an identifier of its own that no language answers. A language alone takes its
// default sublanguage, as Windows converts a neutral locale.
constexpr std::array kLocaleLangIds{
    LocaleLangId{"en", "", 0x0409},
    LocaleLangId{"de", "", 0x0407}, LocaleLangId{"de", "DE", 0x0407}, LocaleLangId{"de", "CH", 0x0807},
    LocaleLangId{"de", "AT", 0x0C07}, LocaleLangId{"de", "LU", 0x1007}, LocaleLangId{"de", "LI", 0x1407},
    LocaleLangId{"it", "", 0x0410}, LocaleLangId{"it", "IT", 0x0410}, LocaleLangId{"it", "CH", 0x0810},
    LocaleLangId{"ru", "", 0x0419}, LocaleLangId{"ru", "RU", 0x0419},
    LocaleLangId{"es", "", 0x040A}, LocaleLangId{"es", "ES", 0x0C0A}, LocaleLangId{"es", "MX", 0x080A},
    LocaleLangId{"es", "GT", 0x100A}, LocaleLangId{"es", "CR", 0x140A}, LocaleLangId{"es", "PA", 0x180A},
    LocaleLangId{"es", "DO", 0x1C0A}, LocaleLangId{"es", "VE", 0x200A}, LocaleLangId{"es", "CO", 0x240A},
    LocaleLangId{"es", "PE", 0x280A}, LocaleLangId{"es", "AR", 0x2C0A}, LocaleLangId{"es", "EC", 0x300A},
    LocaleLangId{"es", "CL", 0x340A}, LocaleLangId{"es", "UY", 0x380A}, LocaleLangId{"es", "PY", 0x3C0A},
    LocaleLangId{"es", "BO", 0x400A}, LocaleLangId{"es", "SV", 0x440A}, LocaleLangId{"es", "HN", 0x480A},
    LocaleLangId{"es", "NI", 0x4C0A}, LocaleLangId{"es", "PR", 0x500A}, LocaleLangId{"es", "US", 0x540A},
    LocaleLangId{"fr", "", 0x040C}, LocaleLangId{"fr", "FR", 0x040C}, LocaleLangId{"fr", "BE", 0x080C},
    LocaleLangId{"fr", "CA", 0x0C0C}, LocaleLangId{"fr", "CH", 0x100C}, LocaleLangId{"fr", "LU", 0x140C},
    LocaleLangId{"fr", "MC", 0x180C},
    LocaleLangId{"ja", "", 0x0411}, LocaleLangId{"ja", "JP", 0x0411},
    LocaleLangId{"pt", "", 0x0416}, LocaleLangId{"pt", "BR", 0x0416}, LocaleLangId{"pt", "PT", 0x0816},
    LocaleLangId{"zh", "", 0x0404}, LocaleLangId{"zh", "TW", 0x0404}, LocaleLangId{"zh", "CN", 0x0804},
    LocaleLangId{"zh", "HK", 0x0C04}, LocaleLangId{"zh", "SG", 0x1004}, LocaleLangId{"zh", "MO", 0x1404},
    LocaleLangId{"ko", "", 0x0412}, LocaleLangId{"ko", "KR", 0x0412},
};

// "language[_territory][.codeset][@modifier]" without the codeset and the modifier.
QString localeBase(const QString& localeName)
{
    QString base = localeName.section(u'@', 0, 0);
    return base.section(u'.', 0, 0);
}

} // namespace

QString userLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("C");
}

quint16 langIdForLocaleName(const QString& localeName)
{
    const QString base = localeBase(localeName);
    if (base.isEmpty() || base == u"C" || base == u"POSIX")
        return kLangIdEnglishUs;
    const QByteArray language = base.section(u'_', 0, 0).toLower().toLatin1();
    const QByteArray territory = base.section(u'_', 1).toUpper().toLatin1();
    for (const LocaleLangId& row : kLocaleLangIds) {
        if (row.language == language.constData() && row.territory == territory.constData())
            return row.langId;
    }
    return kLangIdCustomUnspecified;
}

quint16 userDefaultLangId() { return langIdForLocaleName(userLocaleName()); }
