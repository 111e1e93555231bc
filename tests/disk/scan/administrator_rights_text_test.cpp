// The message for a disk that only root may read: the commands it gives start the program by its
// own path, with the user's display and X cookie kept, and quote what a shell would split (the
// long one is continued over lines, as a shell reads it).
#include "disk/scan/FileScanJob.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace {

// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<QByteArray> value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            saved_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (saved_)
            qputenv(name_, *saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    std::optional<QByteArray> saved_;
};

// The message's lines as a shell reads them: a backslash at a line's end continues the command.
QStringList shellLines(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral(" *\\\\\n *")), QStringLiteral(" ")).split(u'\n');
}

struct Case {
    const char* name;
    QString program;
    std::optional<QByteArray> display;
    std::optional<QByteArray> xauthority;
    QString sudoLine;
    QString pkexecLine;
};

} // namespace

TEST(AdministratorRightsText, NamesTheProgramsPathWithTheDisplayKept)
{
    const ScopedVariable home("HOME", QByteArray("/home/anna"));
    const QString built = QStringLiteral("/home/anna/src/qorvane/build/release/app/qorvane-recovery");
    const Case cases[] = {
        {"display and cookie from the session", built, QByteArray(":0"), QByteArray("/run/user/1000/gdm/Xauthority"),
         "    sudo -E " + built, "    pkexec env DISPLAY=:0 XAUTHORITY=/run/user/1000/gdm/Xauthority " + built},
        {"no XAUTHORITY: the cookie in the home folder", built, QByteArray(":1"), std::nullopt,
         "    sudo -E " + built, "    pkexec env DISPLAY=:1 XAUTHORITY=/home/anna/.Xauthority " + built},
        {"no display", built, std::nullopt, QByteArray("/tmp/xauth"), "    sudo -E " + built,
         "    pkexec env DISPLAY='' XAUTHORITY=/tmp/xauth " + built},
        {"a path with a space and a quote", QStringLiteral("/home/anna/My Tools/it's/qorvane-recovery"),
         QByteArray(":0"), QByteArray("/home/anna/.Xauthority"),
         QStringLiteral("    sudo -E '/home/anna/My Tools/it'\\''s/qorvane-recovery'"),
         QStringLiteral("    pkexec env DISPLAY=:0 XAUTHORITY=/home/anna/.Xauthority "
                        "'/home/anna/My Tools/it'\\''s/qorvane-recovery'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedVariable display("DISPLAY", c.display);
        const ScopedVariable xauthority("XAUTHORITY", c.xauthority);
        const QStringList lines = shellLines(AdministratorRightsText(c.program));
        EXPECT_TRUE(lines.contains(c.sudoLine)) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines.contains(c.pkexecLine)) << lines.join(u'|').toStdString();
        // Those are the only commands: none starts the program by a bare name.
        EXPECT_EQ(lines.filter(QStringLiteral("sudo")).size(), 1);
        EXPECT_EQ(lines.filter(QStringLiteral("pkexec")).size(), 1);
    }
}
