// Translate, TranslateMenu and TranslateDialog over the translation table.
#include "app/Translate.h"

#include "app/InterfaceLanguage.h"
#include "app/TranslationTable.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QVariant>

namespace {

// Sets the text only when the translation is not empty and differs, so English and texts that
// equal their keys leave the widget untouched.
template <typename Setter>
void applyTranslation(const QString& text, Setter set)
{
    if (text.isEmpty())
        return;
    const QString translated = Translate(text);
    if (!translated.isEmpty() && translated != text)
        set(translated);
}

// Each item in order; a pop-up's title before its items. A Qt menu can be added to one of its
// own sub-menus, so each menu is walked once.
void translateMenuOnce(QMenu* menu, QSet<QMenu*>& walked)
{
    if (menu == nullptr || walked.contains(menu))
        return;
    walked.insert(menu);
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            applyTranslation(action->text(), [action](const QString& t) { action->setText(t); });
        translateMenuOnce(action->menu(), walked);
    }
}

bool hasTranslatableId(const QWidget* control)
{
    bool ok = false;
    const int id = control->property(kControlIdProperty).toInt(&ok);
    return ok && id >= 0 && id <= 999;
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

void TranslateDialog(QWidget* dialog)
{
    if (dialog == nullptr)
        return;
    const QList<QWidget*> controls = dialog->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (!hasTranslatableId(control))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            applyTranslation(button->text(), [button](const QString& t) { button->setText(t); });
        else if (auto* label = qobject_cast<QLabel*>(control))
            applyTranslation(label->text(), [label](const QString& t) { label->setText(t); });
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            applyTranslation(group->title(), [group](const QString& t) { group->setTitle(t); });
    }
    applyTranslation(dialog->windowTitle(), [dialog](const QString& t) { dialog->setWindowTitle(t); });
}
