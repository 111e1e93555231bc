// Cost of one Translate call: with a stored choice (kept in memory), with the default locale
// deciding, and what it would cost if every call read the settings file again.
#include "app/language/InterfaceLanguage.h"
#include "app/language/Translate.h"

#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

double nanosecondsPerCall(int calls, const std::function<void()>& call)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        call();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / calls;
}

} // namespace

int main()
{
    // Never the user's settings.
    QTemporaryDir settingsDir;
    if (!settingsDir.isValid())
        return 1;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    const QString key = QStringLiteral("My computer");
    const QString miss = QStringLiteral("Scan Disk");
    constexpr int kCalls = 200000;

    storeLanguage(InterfaceLanguage::German);
    std::printf("stored choice, key found:      %8.0f ns/call\n", nanosecondsPerCall(kCalls, [&] { (void)Translate(key); }));
    std::printf("stored choice, not a key:      %8.0f ns/call\n", nanosecondsPerCall(kCalls, [&] { (void)Translate(miss); }));
    std::printf("settings re-read every call:   %8.0f ns/call\n", nanosecondsPerCall(kCalls / 20, [&] {
                    reloadStoredLanguage();
                    (void)Translate(key);
                }));

    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Qorvane Recovery", "Qorvane Recovery").remove("language");
    reloadStoredLanguage();
    qputenv("LANG", "de_AT.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    std::printf("default locale, key found:     %8.0f ns/call\n", nanosecondsPerCall(kCalls, [&] { (void)Translate(key); }));
    return 0;
}
