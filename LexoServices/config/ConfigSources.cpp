/*
 * Takes a snapshot of the process environment and of the compiled-in JSON object, then answers
 * lookups from those two copies. Later changes to the environment are therefore not seen. A
 * missing or unreadable resource is logged and becomes an empty object, so every bundle lookup
 * then reports its key as absent.
 */
#include "ConfigSources.h"

#include "LexoPlatform/LexoLog.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcessEnvironment>

namespace lexo {

ConfigSources::ConfigSources(QHash<QString, QString> environment, QJsonObject bundle)
    : m_environment(std::move(environment))
    , m_bundle(std::move(bundle))
{
}

ConfigSources ConfigSources::process()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QHash<QString, QString> variables;
    const QStringList names = env.keys();
    for (const QString &name : names)
        variables.insert(name, env.value(name));
    return ConfigSources(std::move(variables), compiledBundle());
}

QJsonObject ConfigSources::compiledBundle()
{
    QFile file(QStringLiteral(":/lexo/bundle.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        LexoLog::error(LexoLog::app(), u"Bundle configuration missing · %{public}s", { file.errorString() });
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A parse failure yields a null document, so this one test refuses both broken JSON and a
    // valid top level that is not an object, such as an array.
    if (!document.isObject()) {
        LexoLog::error(LexoLog::app(), u"Bundle configuration unreadable · %{public}s", { error.errorString() });
        return {};
    }
    return document.object();
}

std::optional<QString> ConfigSources::environment(const QString &name) const
{
    const auto it = m_environment.constFind(name);
    if (it == m_environment.constEnd())
        return std::nullopt;
    return *it;
}

QJsonValue ConfigSources::bundleValue(const QString &key) const
{
    return m_bundle.value(key);
}

std::optional<QString> ConfigSources::bundleString(const QString &key) const
{
    const QJsonValue value = m_bundle.value(key);
    // Numbers and booleans are not converted to text; they count as absent here, as does a missing
    // key.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace lexo
