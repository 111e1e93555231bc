// Icons of the result list by file name, against a small icon theme written for the test: each
// name shows its own type's icon, whichever name of a related type was asked for first.
#include "app/results/ResultIcons.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class ResultIconsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(themeDir_.isValid());
        const QDir root(themeDir_.path());
        QVERIFY(root.mkpath(QStringLiteral("test-theme/16")));
        QFile index(root.filePath(QStringLiteral("test-theme/index.theme")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=test-theme\nDirectories=16\n\n[16]\nSize=16\nType=Fixed\n");
        index.close();
        for (const char* name : {"application-x-compressed-tar", "application-gzip", "text-plain"}) {
            QImage picture(16, 16, QImage::Format_RGB32);
            picture.fill(Qt::red);
            QVERIFY(picture.save(root.filePath(QStringLiteral("test-theme/16/%1.png").arg(QLatin1String(name)))));
        }
        QIcon::setThemeSearchPaths({themeDir_.path()});
        QIcon::setThemeName(QStringLiteral("test-theme"));
    }

    // The names in the order a list would show them: a longer known suffix first, then a name
    // that ends in only its last part, then the same again in other letter case.
    void eachNameShowsTheIconOfItsOwnType()
    {
        const struct {
            const char* fileName;
            const char* iconName;
        } cases[] = {
            {"backup.tar.gz", "application-x-compressed-tar"},
            {"notes.gz", "application-gzip"},
            {"OLD.TAR.GZ", "application-x-compressed-tar"},
            {"log.GZ", "application-gzip"},
            {"readme.txt", "text-plain"},
        };
        for (const auto& c : cases)
            QCOMPARE(ResultIcons::forFileName(QString::fromLatin1(c.fileName)).name(), QLatin1String(c.iconName));
    }

private:
    QTemporaryDir themeDir_;
};

QTEST_MAIN(ResultIconsTest)
#include "result_icons_uitest.moc"
