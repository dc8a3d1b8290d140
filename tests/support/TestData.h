#pragma once

#include <QString>
#include <QtGlobal>

namespace lexo::test {

// Absolute path of a file under tests/data/ of the source tree.
inline QString testDataPath(const QString &relative)
{
    return qEnvironmentVariable("LEXO_SOURCE_DIR") + QStringLiteral("/tests/data/") + relative;
}

} // namespace lexo::test
