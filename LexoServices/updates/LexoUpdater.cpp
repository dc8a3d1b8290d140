/*
 * Looks for a newer release in an XML feed and remembers what it found. The timer and
 * checkForUpdates() both go through runCheck(), which fetches the feed, parses it into items,
 * picks the newest and compares it with the running version. Only a newer item reaches
 * setAvailable(), so a failed or up-to-date check leaves an earlier find in place for
 * openDownloadPage(). checkFinished is emitted for manual checks alone; scheduled ones show only
 * through the changed version property.
 */
#include "LexoServices/updates/LexoUpdater.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoServices/api/HttpRequest.h"
#include "LexoServices/api/HttpSession.h"
#include "LexoServices/api/TransportError.h"
#include "LexoServices/config/LexoConfig.h"

#include <QDesktopServices>
#include <QPointer>
#include <QXmlStreamReader>

namespace lexo {

namespace {

constexpr QStringView updaterPlatform = u"linux";

// Returns an empty, invalid URL for whatever cannot be opened on the web, such as "feed.xml" or a
// file address; callers test isValid() to tell.
QUrl updaterAbsoluteURL(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A web address needs a host: "https:/+/example/a" parses, but names no server to open.
    if (!url.isValid() || url.isRelative() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty())
        return {};
    return url;
}

} // namespace

LexoUpdater::LexoUpdater(
    const LexoConfig &config, OpenUrl openUrl, std::shared_ptr<HttpSession> session, QObject *parent)
    : QObject(parent)
    , m_currentVersion(config.appVersion())
    , m_feedURL(feedURL(config))
    , m_openUrl(openUrl ? std::move(openUrl) : OpenUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
    , m_session(std::move(session))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Re-armed before the check begins, so the daily interval counts from the start of a check
        // and does not depend on how it ends.
        m_timer.start(checkInterval);
        runCheck();
    });
}

LexoUpdater::~LexoUpdater() = default;

QUrl LexoUpdater::feedURL(const LexoConfig &config)
{
    // The first non-empty source settles the choice: a malformed value here gives an empty URL and
    // the bundle key is not consulted.
    if (const auto env = config.sources().environment(QStringLiteral("LEXO_APPCAST_URL")); env && !env->isEmpty())
        return updaterAbsoluteURL(*env);
    if (const auto bundle = config.sources().bundleString(QStringLiteral("LexoAppcastURL"));
        bundle && !bundle->isEmpty())
        return updaterAbsoluteURL(*bundle);
    return {};
}

void LexoUpdater::startScheduledChecks()
{
    // Without the isActive() test, a repeated call would restart the countdown and push the next
    // check back.
    if (!hasFeed() || m_timer.isActive())
        return;
    m_timer.start(firstCheckDelay);
}

void LexoUpdater::checkForUpdates()
{
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine, while
    // captures would vanish with this temporary lambda at the first wait. If the updater is
    // destroyed meanwhile, no signal is emitted.
    [](QPointer<LexoUpdater> self) -> QCoro::Task<> {
        const CheckResult result = co_await self->runCheck();
        if (self)
            Q_EMIT self->checkFinished(result, self->availableUpdateVersionText());
    }(this);
}

QCoro::Task<LexoUpdater::CheckResult> LexoUpdater::runCheck()
{
    if (!hasFeed())
        co_return CheckResult::failed;
    if (!m_session)
        m_session = HttpSession::create(SessionProfile { std::chrono::seconds(15), std::chrono::seconds(30) });
    // Both locals serve the wait below: the pointer shows whether the updater still exists, and
    // the shared session stays alive even if the updater releases its own reference.
    const QPointer<LexoUpdater> self(this);
    const std::shared_ptr<HttpSession> session = m_session;
    HttpRequest request;
    request.url = m_feedURL;
    request.setHeader("Accept", "application/rss+xml, application/xml, text/xml");
    HttpSession::Fetched fetched;
    try {
        fetched = co_await session->data(std::move(request));
    } catch (const TransportError &error) {
        LexoLog::warning(LexoLog::app(), u"Update check failed · %{public}s", { error.description() });
        co_return CheckResult::failed;
    }
    // Must come before any member is used, as the updater may have been destroyed during the
    // fetch.
    if (!self)
        co_return CheckResult::failed;
    if (!fetched.response || !fetched.response->isSuccess()) {
        LexoLog::warning(LexoLog::app(), u"Update check failed · status=%{public}d",
            { fetched.response ? fetched.response->statusCode : 0 });
        co_return CheckResult::failed;
    }
    const std::optional<Item> best = newest(parseAppcast(fetched.body));
    const QVersionNumber running = QVersionNumber::fromString(m_currentVersion);
    // Versions compare number by number, so 1.10.0 is newer than 1.9.0; an equal version counts as
    // up to date.
    if (!best || QVersionNumber::compare(best->version, running) <= 0)
        co_return CheckResult::upToDate;
    setAvailable(*best);
    co_return CheckResult::newer;
}

bool LexoUpdater::openDownloadPage()
{
    // Falls back to the feed address when no update was found yet or the found item had no usable
    // page.
    const QUrl page = m_downloadPage.isValid() ? m_downloadPage : m_feedURL;
    if (!page.isValid())
        return false;
    return m_openUrl(page);
}

void LexoUpdater::setAvailable(const Item &item)
{
    // Stored even when the version is unchanged, so a corrected link in the feed takes effect; the
    // signal is only for a new version text.
    m_downloadPage = item.downloadPage;
    if (m_availableUpdateVersion == item.displayVersion)
        return;
    m_availableUpdateVersion = item.displayVersion;
    Q_EMIT availableUpdateVersionChanged();
}

QList<LexoUpdater::Item> LexoUpdater::parseAppcast(const QByteArray &xml)
{
    QList<Item> items;
    QXmlStreamReader reader(xml);
    bool inItem = false;
    QString os;
    QString version;
    QString shortVersion;
    QString link;
    QString enclosureURL;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            if (name == u"item") {
                // Cleared for each item, so a value missing here is not inherited from the
                // previous one.
                inItem = true;
                os.clear();
                version.clear();
                shortVersion.clear();
                link.clear();
                enclosureURL.clear();
            } else if (inItem && name == u"enclosure") {
                const QXmlStreamAttributes attributes = reader.attributes();
                // Version attributes only fill gaps, while the elements below overwrite, so a
                // non-empty element wins whichever comes first.
                for (const QXmlStreamAttribute &attribute : attributes) {
                    if (attribute.name() == u"os")
                        os = attribute.value().toString();
                    else if (attribute.name() == u"version" && version.isEmpty())
                        version = attribute.value().toString();
                    else if (attribute.name() == u"shortVersionString" && shortVersion.isEmpty())
                        shortVersion = attribute.value().toString();
                    else if (attribute.name() == u"url")
                        enclosureURL = attribute.value().toString();
                }
            } else if (inItem && name == u"os") {
                os = reader.readElementText().trimmed();
            } else if (inItem && name == u"version") {
                version = reader.readElementText().trimmed();
            } else if (inItem && name == u"shortVersionString") {
                shortVersion = reader.readElementText().trimmed();
            } else if (inItem && name == u"link") {
                link = reader.readElementText().trimmed();
            }
        } else if (reader.isEndElement() && reader.name() == u"item" && inItem) {
            inItem = false;
            // With version "412" and short version "2.3.1", 2.3.1 is both shown and compared; with
            // "412" alone, the number is 412.
            const QString display = shortVersion.isEmpty() ? version : shortVersion;
            const QVersionNumber number = QVersionNumber::fromString(display);
            // Text without a leading number, such as "beta", parses to a null version and the item
            // is left out.
            if ((os.isEmpty() || os.compare(updaterPlatform, Qt::CaseInsensitive) == 0) && !number.isNull()) {
                // May be empty when neither address is usable; the item is kept all the same.
                const QUrl page = updaterAbsoluteURL(link.isEmpty() ? enclosureURL : link);
                items.append(Item { display, number, page });
            }
        }
    }
    // A parse error also ends the loop, so the items completed before it are still returned.
    if (reader.hasError())
        LexoLog::warning(LexoLog::app(), u"Appcast not readable · %{public}s", { reader.errorString() });
    return items;
}

std::optional<LexoUpdater::Item> LexoUpdater::newest(const QList<Item> &items)
{
    std::optional<Item> best;
    for (const Item &item : items) {
        // Strictly greater, so among equal versions the one listed first stays.
        if (!best || QVersionNumber::compare(item.version, best->version) > 0)
            best = item;
    }
    return best;
}

} // namespace lexo
