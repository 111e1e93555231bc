// The program's profile file, an INI file named after the executable, and the program name the
// find messages carry as their caption.
#pragma once

#include <QString>

#include <memory>

class QSettings;

// The executable's file name without its extension.
QString ApplicationBaseName();
// The profile file: "<executable>.ini" in the user's configuration folder (tests redirect that
// folder with QSettings::setPath for the INI format and user scope).
std::unique_ptr<QSettings> OpenProfile();
