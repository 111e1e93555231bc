// Translate and TranslateMenu over the translation table and the picture window's texts.
#include "app/language/Translate.h"

#include "app/language/InterfaceLanguage.h"
#include "app/language/PictureWindowTexts.h"
#include "app/language/TranslationTable.h"

#include <QMenu>
#include <QSet>

namespace {

// Each item in order; a pop-up's title before its items. A Qt menu can be added to one of its
// own sub-menus, so each menu is walked once.
void translateMenuOnce(QMenu* menu, QSet<QMenu*>& walked)
{
    if (menu == nullptr || walked.contains(menu))
        return;
    walked.insert(menu);
    for (QAction* action : menu->actions()) {
        // Set only when it differs, so English and texts that equal their keys leave the item
        // untouched.
        const QString text = action->text();
        const QString translated = action->isSeparator() || text.isEmpty() ? text : Translate(text);
        if (!translated.isEmpty() && translated != text)
            action->setText(translated);
        translateMenuOnce(action->menu(), walked);
    }
}

} // namespace

QString Translate(const QString& english)
{
    if (english.isEmpty())
        return {};
    const InterfaceLanguage language = currentInterfaceLanguage();
    if (language == InterfaceLanguage::English)
        return english;
    // The walk does not stop at a match: of two entries with one key the later one gives the text.
    const TranslationEntry* found = nullptr;
    for (const TranslationEntry& entry : translationTable()) {
        if (QStringView(entry.key) == english)
            found = &entry;
    }
    for (const TranslationEntry& entry : pictureWindowTexts()) {
        if (found == nullptr && QStringView(entry.key) == english)
            found = &entry;
    }
    if (found == nullptr)
        return english;
    const std::u16string_view text = translationText(*found, language);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

void TranslateMenu(QMenu* menu)
{
    QSet<QMenu*> walked;
    translateMenuOnce(menu, walked);
}
