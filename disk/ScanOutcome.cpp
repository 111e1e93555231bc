// Status-bar texts of a scan's counts.
#include "disk/ScanOutcome.h"

QString countPaneText(const QString& label, uint64_t count)
{
    return label + QStringLiteral(": ") + QString::number(count);
}
