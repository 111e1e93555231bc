// The program's identity: its name, taken from the executable, which captions its message boxes,
// and its profile file named after it.
#pragma once

#include <QString>

#include <memory>

class QSettings;

// The executable's file name without its extension.
QString ApplicationBaseName();
// The profile file: "<executable>.ini" in the user's configuration folder (tests redirect that
// folder with QSettings::setPath for the INI format and user scope).
std::unique_ptr<QSettings> OpenProfile();
