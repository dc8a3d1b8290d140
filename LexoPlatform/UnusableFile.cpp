/*
 * Renames a file to a free, time-stamped name and then takes its companions along.
 */
#include "LexoPlatform/UnusableFile.h"

#include <QFile>
#include <QFileInfo>

namespace lexo::UnusableFile {

std::optional<QString> moveAside(const QString &path, const QDateTime &now, const QStringList &companions)
{
    const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    QString aside = QString(path + u".corrupt-" + stamp);
    // A second move within the same second finds the plain name taken and gets "-2".
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = QString(path + u".corrupt-" + stamp + u'-' + QString::number(n));
    // Done before the companions are touched, so a failure leaves the whole set together.
    if (!QFile::rename(path, aside))
        return std::nullopt;
    for (const QString &suffix : companions) {
        // A companion left beside the new file would be read as part of it.
        const QString companion = path + suffix;
        if (QFileInfo::exists(companion) && !QFile::rename(companion, aside + suffix))
            QFile::remove(companion);
    }
    return aside;
}

} // namespace lexo::UnusableFile
