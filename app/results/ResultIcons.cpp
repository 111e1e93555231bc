// Icons of the result views, cached per file type: a list repaint asks for every visible row, and
// the icon theme is what costs there; finding the type from the name is a glob lookup.
#include "app/results/ResultIcons.h"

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

QMimeType typeOf(const QString& name)
{
    static const QMimeDatabase mimeDb;
    // Matching by extension only: the name is of a found file, not of one on this machine.
    return mimeDb.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
}

QIcon lookUp(const QMimeType& mime)
{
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
    // Keyed by the type, not by the last suffix: "x.tar.gz" is a compressed tar and "y.gz" is
    // gzip, and the first one asked for must not give its icon to the other.
    static QHash<QString, QIcon> byType;
    const QMimeType mime = typeOf(name);
    auto it = byType.constFind(mime.name());
    if (it == byType.constEnd())
        it = byType.insert(mime.name(), lookUp(mime));
    return *it;
}

} // namespace ResultIcons
