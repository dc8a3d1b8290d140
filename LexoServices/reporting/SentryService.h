#pragma once

#include "LexoPlatform/CrashReporter.h"
#include "LexoServices/config/LexoRegion.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <memory>
#include <optional>

namespace lexo {

class HttpSession;
class LexoConfig;

// The program's crash, error and breadcrumb reporter for the hosted error-tracking service. Nothing
// leaves the process before start() found an allowed DSN; then every captured error is one JSON event
// posted to the DSN's store endpoint on the reporter's own session, after scrubbing. There is no
// native crash capture. Breadcrumbs are kept (the last 100) whether or not it started. Used on the GUI
// thread only, like every service.
class SentryService final : public CrashReporter {
public:
    static constexpr int maxBreadcrumbs = 100;

    // The reporter's settings once started.
    struct Options {
        QString dsn;
        QString environment;
        QString releaseName;
        bool autoSessionTracking = true;
        double tracesSampleRate = 0.1;
        bool appHangTracking = true;
        friend bool operator==(const Options &, const Options &) = default;
    };

    // Where events go and the key they carry, read from a DSN "scheme://key@host[:port]/[path/]project".
    struct Endpoint {
        QUrl storeURL;
        QString publicKey;
        friend bool operator==(const Endpoint &, const Endpoint &) = default;
    };

    // `allowedHostsCn` is the China edition's allow-list (the maker's in-country domains); `installID`
    // goes into the scope's device context. A session is made when none is given.
    SentryService(const LexoConfig &config, QString installID, QStringList allowedHostsCn,
        std::shared_ptr<HttpSession> session = nullptr);
    ~SentryService() override;
    SentryService(const SentryService &) = delete;
    SentryService &operator=(const SentryService &) = delete;

    // Only the first call has an effect, also when it found no usable DSN.
    void start();
    [[nodiscard]] bool isStarted() const;
    [[nodiscard]] std::optional<Options> options() const;
    [[nodiscard]] QJsonObject scope() const;
    [[nodiscard]] QList<QJsonObject> breadcrumbs() const;

    void addBreadcrumb(
        const QString &category, const QString &message, Level level, const QMap<QString, QString> &data = {}) override;
    void capture(const LexoError &error, const std::optional<QString> &hint = std::nullopt) override;

    // The DSN to use: none when empty; the global edition's unchanged; the China edition's only with a
    // host on the allow-list.
    [[nodiscard]] static std::optional<QString> allowedDSN(
        const std::optional<QString> &dsn, LexoRegion region, const QStringList &allowedHosts);
    // Equal to an entry, or ending with "." and an entry; letter case ignored.
    [[nodiscard]] static bool isAllowedHost(const QString &host, const QStringList &allowedHosts);
    [[nodiscard]] static std::optional<Endpoint> endpoint(const QString &dsn);
    [[nodiscard]] static QString releaseName(const LexoConfig &config);
    // Personal and secret data out of an event: the user's e-mail, name and address, request cookies
    // and secret headers (any letter case), redacted URLs, scrubbed breadcrumbs.
    [[nodiscard]] static QJsonObject scrubEvent(QJsonObject event);
    [[nodiscard]] static QJsonObject scrubBreadcrumb(QJsonObject breadcrumb);
    // Query values of secret items ("token", "password", "id_token") and of user text ("q", "query",
    // "text", "phone", "body_preview") become "<redacted>", also in text that does not parse as a URL
    // (read as text after its first "?"); a text without a query is returned unchanged.
    [[nodiscard]] static QString redactURL(const QString &text);

private:
    [[nodiscard]] QJsonObject makeEvent(const LexoError &error, const std::optional<QString> &hint) const;
    void post(const QJsonObject &event);

    const LexoConfig &m_config;
    QString m_installID;
    QStringList m_allowedHostsCn;
    std::shared_ptr<HttpSession> m_session;
    bool m_startCalled = false;
    std::optional<Options> m_options;
    std::optional<Endpoint> m_endpoint;
    std::deque<QJsonObject> m_breadcrumbs;
    // Posts in flight check it: the reporter may go before their answer.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lexo
