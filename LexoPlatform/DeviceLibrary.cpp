/*
 * Finds and loads one shared library on first use and hands out the table its entry point returns.
 * table() holds the mutex around a single attempt, so threads that arrive together wait for it and
 * then share its result, success or failure. load() tries the folders in order and gathers a
 * reason for each that does not work; the reasons are kept only if none does.
 */
#include "LexoPlatform/DeviceLibrary.h"

#include "LexoPlatform/LexoLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace lexo {

DeviceLibrary::DeviceLibrary(QString fileName, QStringList folders)
    : m_fileName(std::move(fileName))
    , m_folders(std::move(folders))
{
}

// For an executable in /opt/app/bin the second folder is /opt/app/lib/lexo.
QStringList DeviceLibrary::applicationFolders()
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    return { executableFolder, QDir::cleanPath(executableFolder + QStringLiteral("/../lib/lexo")) };
}

QString DeviceLibrary::errorString() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

// Only the first call's entry and version count; later calls get the stored result whatever they
// pass. load() runs under this lock, so it must not call errorString(), which takes the same
// non-recursive mutex.
const void *DeviceLibrary::table(const char *entry, int version)
{
    const std::lock_guard lock(m_mutex);
    if (!m_tried) {
        m_tried = true;
        QElapsedTimer timer;
        timer.start();
        m_table = load(entry, version);
        if (m_table) {
            LexoLog::notice(LexoLog::app(), u"Device library loaded · %{public}s · %lld ms",
                { m_library.fileName(), timer.elapsed() });
        } else {
            LexoLog::error(LexoLog::app(), u"Device library not loaded · %{public}s", { m_error });
        }
    }
    return m_table;
}

const void *DeviceLibrary::load(const char *entry, int version)
{
    QStringList failures;
    for (const QString &folder : std::as_const(m_folders)) {
        const QString path = QDir(folder).filePath(m_fileName);
        if (!QFileInfo::exists(path)) {
            failures.append(path + QStringLiteral(": no such file"));
            continue;
        }
        m_library.setFileName(path);
        m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!m_library.load()) {
            failures.append(m_library.errorString());
            continue;
        }
        const auto makeTable = reinterpret_cast<Entry>(m_library.resolve(entry));
        const void *table = makeTable ? makeTable() : nullptr;
        if (!table) {
            failures.append(path + QStringLiteral(": no entry point ") + QString::fromLatin1(entry));
            continue;
        }
        // Read as a plain int before the table's type is relied on. A library with version 3 where
        // 4 is wanted is passed over for the next folder.
        const int found = *static_cast<const int *>(table);
        if (found != version) {
            failures.append(path + QStringLiteral(": version %1, expected %2").arg(found).arg(version));
            continue;
        }
        return table;
    }
    m_error = failures.isEmpty() ? m_fileName + QStringLiteral(": no folder to look in")
                                 : failures.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace lexo
