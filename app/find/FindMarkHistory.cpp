// Reading and writing the pattern history in the profile file.
#include "app/find/FindMarkHistory.h"

#include "app/ProgramProfile.h"

#include <QSettings>

namespace {

const QString kSection = QStringLiteral("FindMark");
const QString kEntry = QStringLiteral("Search Filter");
constexpr int kMaxEntries = 5;

} // namespace

QStringList ReadPatternHistory()
{
    auto profile = OpenProfile();
    profile->beginGroup(kSection);
    const QVariant stored = profile->value(kEntry);
    // A hand-edited file may hold an unquoted "," that the INI reader turns into a list.
    const QString text = stored.typeId() == QMetaType::QStringList ? stored.toStringList().join(u',')
                                                                   : stored.toString();
    return text.split(u';', Qt::SkipEmptyParts);
}

QString PatternHistoryValue(const QString& text, const QStringList& listEntries)
{
    QString value = text + u';';
    int count = 1;
    for (const QString& entry : listEntries) {
        if (count >= kMaxEntries)
            break;
        if (entry != text) {
            value += entry + u';';
            ++count;
        }
    }
    return value;
}

void WritePatternHistory(const QString& value)
{
    auto profile = OpenProfile();
    profile->beginGroup(kSection);
    profile->setValue(kEntry, value);
    profile->endGroup();
    profile->sync();
}
