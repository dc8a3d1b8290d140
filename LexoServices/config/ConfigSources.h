#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace lexo {

// Where configuration comes from: the process environment and the bundle keys. Linux has no
// application bundle, so the bundle keys are a JSON object compiled into the program as the
// resource ":/lexo/bundle.json"; tests build their own sources instead.
class ConfigSources {
public:
    ConfigSources() = default;
    ConfigSources(QHash<QString, QString> environment, QJsonObject bundle);

    // The environment of this process and the compiled-in bundle keys.
    [[nodiscard]] static ConfigSources process();
    [[nodiscard]] static QJsonObject compiledBundle();

    // None when the variable is not set at all (an empty value is set).
    [[nodiscard]] std::optional<QString> environment(const QString &name) const;
    // Undefined when the key is missing.
    [[nodiscard]] QJsonValue bundleValue(const QString &key) const;
    // The key's value when it is a JSON string.
    [[nodiscard]] std::optional<QString> bundleString(const QString &key) const;

private:
    QHash<QString, QString> m_environment;
    QJsonObject m_bundle;
};

} // namespace lexo
