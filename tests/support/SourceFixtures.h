// Small fixture files kept with the tests' sources (tests/fixtures/...), found through the source
// folder the build configured: a compiler cache may make __FILE__ relative to another folder.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The file's bytes; empty when it cannot be read.
inline QByteArray sourceFixture(const QString& relativePath)
{
    QFile file(QStringLiteral(QORVANE_TEST_SOURCE_DIR "/fixtures/") + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
