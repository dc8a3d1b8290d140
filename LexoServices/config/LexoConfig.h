#pragma once

#include "LexoPlatform/IdentityConfig.h"
#include "LexoServices/config/ConfigSources.h"
#include "LexoServices/config/LexoRegion.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace lexo {

class UserDefaults;

// The client's configuration: environment first, then the bundle keys, then built-in defaults (the
// crash-report DSN reads its bundle key first). Region, base URLs and the agent flag are resolved
// when the object is made; the other values are read from the sources on every call.
class LexoConfig {
public:
    explicit LexoConfig(ConfigSources sources);

    // The configuration of this process, resolved on first use and fixed from then on.
    [[nodiscard]] static const LexoConfig &current();

    [[nodiscard]] LexoRegion region() const { return m_region; }
    [[nodiscard]] QUrl apiBaseURL() const { return m_apiBaseURL; }
    [[nodiscard]] QUrl webBaseURL() const { return m_webBaseURL; }
    [[nodiscard]] bool agentEnabled() const { return m_agentEnabled; }
    [[nodiscard]] std::optional<QString> sentryDSN() const;
    [[nodiscard]] std::optional<QString> icpBeian() const;
    [[nodiscard]] QString appVersion() const;
    [[nodiscard]] QString buildNumber() const;
    // The identity service's endpoints: each from its environment variable, else the resource file,
    // else the built-in default; a relative or non-http(s) value is ignored with a warning.
    [[nodiscard]] IdentityConfig identity() const;
    // The China edition's crash-report hosts from the bundle key "LexoSentryAllowedHostsCn" (a list
    // separated by commas); none without it.
    [[nodiscard]] QStringList sentryAllowedHostsCn() const;
    [[nodiscard]] const ConfigSources &sources() const { return m_sources; }

    // Upper-case UUID texts kept in the user defaults under "lexo.macInstallID.v1" and
    // "lexo.sessionId.v1": made and stored on the first read, the same on every later read.
    [[nodiscard]] static QString installID(UserDefaults &defaults);
    [[nodiscard]] static QString sessionID(UserDefaults &defaults);
    [[nodiscard]] static QString platform() { return QStringLiteral("mac"); }

private:
    ConfigSources m_sources;
    LexoRegion m_region;
    QUrl m_apiBaseURL;
    QUrl m_webBaseURL;
    bool m_agentEnabled;
};

} // namespace lexo
