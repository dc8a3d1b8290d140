#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace lexo::test {

// Absolute path of a file under tests/data/ of the source tree.
inline QString testDataPath(const QString &relative)
{
    return qEnvironmentVariable("LEXO_SOURCE_DIR") + QStringLiteral("/tests/data/") + relative;
}

// The text of a JSON file under tests/data/, without the trailing line break. A missing file stops the
// test run: a fixture that silently reads as empty would pass tests it should fail.
inline QByteArray testDataJson(const QString &relative)
{
    QFile file(testDataPath(relative));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Missing test data file %s", qPrintable(file.fileName()));
    return file.readAll().trimmed();
}

} // namespace lexo::test
