// The program name and the location of its profile file.
#include "app/ProgramProfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

QString ApplicationBaseName()
{
    // With no application object the path stays empty, so the base name is empty and the fixed
    // fallback name is returned.
    const QString path = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath() : QString();
    const QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? QStringLiteral("qorvane-recovery") : name;
}

std::unique_ptr<QSettings> OpenProfile()
{
    // The name goes in as the organization with no application name, so QSettings uses one INI
    // file named after it.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, ApplicationBaseName());
}
