/*
 * Serves texts from JSON tables that are loaded the first time their folder is asked for. Each
 * lookup takes the cache's mutex, loads the table if it is not there yet, and then searches it.
 * The cache hangs on a shared pointer, so copies of a bundle use the same tables and the same
 * lock.
 */
#include "domain/text/L10nBundle.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace lexo {

struct L10nBundle::Cache {
    QMutex mutex;
    // Folder name → its table; an empty table stands for a missing or unreadable one.
    QHash<QString, QHash<QString, QString>> tables;
};

namespace {

QHash<QString, QString> readTable(const QString &path)
{
    QHash<QString, QString> table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    // Broken JSON or a top level that is not an object gives an empty object, and so an empty
    // table. Entries that are not strings are skipped and count as missing.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.value().isString())
            table.insert(it.key(), it.value().toString());
    }
    return table;
}

} // namespace

L10nBundle::L10nBundle(QString root)
    : m_root(std::move(root))
    , m_cache(std::make_shared<Cache>())
{
}

L10nBundle::~L10nBundle() = default;
L10nBundle::L10nBundle(const L10nBundle &) = default;
L10nBundle &L10nBundle::operator=(const L10nBundle &) = default;

std::optional<QString> L10nBundle::text(const QString &folder, const QString &key) const
{
    const QMutexLocker lock(&m_cache->mutex);
    auto table = m_cache->tables.constFind(folder);
    if (table == m_cache->tables.constEnd()) {
        const QString path = m_root + QLatin1Char('/') + folder + QStringLiteral(".lproj/Localizable.json");
        // A failed read is stored as well, so a file that appears later is not noticed by this
        // cache.
        table = m_cache->tables.insert(folder, readTable(path));
    }
    const auto entry = table->constFind(key);
    if (entry == table->constEnd())
        return std::nullopt;
    // The text is copied out before the lock is released.
    return *entry;
}

QString L10nBundle::ownText(const QString &key) const
{
    return text(QStringLiteral("Base"), key).value_or(key);
}

} // namespace lexo
