// Icons of the result views, cached per extension: a list repaint asks for every visible row.
#include "app/ResultIcons.h"

#include <QHash>
#include <QMimeDatabase>

static void initViewResources() { Q_INIT_RESOURCE(views); }

namespace {

const QIcon& plainFile()
{
    static const QIcon icon = [] {
        initViewResources();
        return QIcon(QStringLiteral(":/views/file_plain.xpm"));
    }();
    return icon;
}

QIcon lookUp(const QString& name)
{
    static const QMimeDatabase mimeDb;
    // Matching by extension only: the name is of a found file, not of one on this machine.
    const QMimeType mime = mimeDb.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    return icon.isNull() ? plainFile() : icon;
}

} // namespace

namespace ResultIcons {

QIcon folder()
{
    static const QIcon icon = [] {
        initViewResources();
        QIcon i;
        i.addFile(QStringLiteral(":/views/folder_closed.xpm"), {}, QIcon::Normal);
        i.addFile(QStringLiteral(":/views/folder_open.xpm"), {}, QIcon::Selected);
        return i;
    }();
    return icon;
}

QIcon forFileName(const QString& name)
{
    static QHash<QString, QIcon> bySuffix;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    auto it = bySuffix.constFind(suffix);
    if (it == bySuffix.constEnd())
        it = bySuffix.insert(suffix, lookUp(name));
    return *it;
}

} // namespace ResultIcons
