// Pictures of the result views: the folder (open when selected) and, per file name, the
// desktop's icon for its type with our own plain-file picture where the desktop has none.
#pragma once

#include <QIcon>
#include <QString>

namespace ResultIcons {

QIcon folder();
// Chosen by the name's extension alone; the name need not exist anywhere.
QIcon forFileName(const QString& name);

} // namespace ResultIcons
