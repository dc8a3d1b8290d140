#pragma once

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lexo {

class HttpSession;
class LexoConfig;

// Software updates from an appcast feed: the first check a minute after start, then daily, and a check
// on request. It only tells: the newest item for this platform that is newer than the running version
// becomes `availableUpdateVersion`, and openDownloadPage() opens that item's page in the browser. It
// never downloads or installs anything.
class LexoUpdater final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString availableUpdateVersion READ availableUpdateVersionText NOTIFY availableUpdateVersionChanged)
    Q_PROPERTY(bool hasFeed READ hasFeed CONSTANT)

public:
    enum class CheckResult { newer, upToDate, failed };
    Q_ENUM(CheckResult)

    // One item of the feed for this platform.
    struct Item {
        QString displayVersion;
        QVersionNumber version;
        QUrl downloadPage;
        friend bool operator==(const Item &, const Item &) = default;
    };

    static constexpr std::chrono::milliseconds firstCheckDelay { 60'000 };
    static constexpr std::chrono::milliseconds checkInterval { 24 * 60 * 60 * 1000 };

    using OpenUrl = std::function<bool(const QUrl &)>;

    // The feed is LEXO_APPCAST_URL, else the bundle key "LexoAppcastURL"; without one nothing is ever
    // fetched. `openUrl` defaults to the desktop's browser; a session is made when none is given.
    LexoUpdater(const LexoConfig &config, OpenUrl openUrl = {}, std::shared_ptr<HttpSession> session = nullptr,
        QObject *parent = nullptr);
    ~LexoUpdater() override;

    [[nodiscard]] const std::optional<QString> &availableUpdateVersion() const { return m_availableUpdateVersion; }
    [[nodiscard]] QString availableUpdateVersionText() const { return m_availableUpdateVersion.value_or(QString()); }
    [[nodiscard]] bool hasFeed() const { return m_feedURL.isValid(); }
    [[nodiscard]] const QUrl &feedURL() const { return m_feedURL; }
    [[nodiscard]] const QString &currentVersion() const { return m_currentVersion; }

    // Starts the scheduled checks; the first one after `firstCheckDelay`.
    void startScheduledChecks();
    // The manual check: its answer arrives as checkFinished.
    Q_INVOKABLE void checkForUpdates();
    QCoro::Task<CheckResult> runCheck();
    // Opens the found update's page (else the feed's own address); false when there is none.
    Q_INVOKABLE bool openDownloadPage();

    // The feed's items for "linux" (an item without an os is for every platform).
    [[nodiscard]] static QList<Item> parseAppcast(const QByteArray &xml);
    // The item with the highest version, none for an empty list.
    [[nodiscard]] static std::optional<Item> newest(const QList<Item> &items);
    [[nodiscard]] static QUrl feedURL(const LexoConfig &config);

Q_SIGNALS:
    void availableUpdateVersionChanged();
    void checkFinished(lexo::LexoUpdater::CheckResult result, const QString &version);

private:
    void setAvailable(const Item &item);

    QString m_currentVersion;
    QUrl m_feedURL;
    OpenUrl m_openUrl;
    std::shared_ptr<HttpSession> m_session;
    std::optional<QString> m_availableUpdateVersion;
    QUrl m_downloadPage;
    QTimer m_timer;
};

} // namespace lexo
