/*
 * Tests LexoUpdater's reading of an update feed and its answers to a check. `appcast` builds feed
 * XML and `updaterConfig` a configuration with a chosen feed address and running version; a
 * loopback server delivers the feed. The tests follow the path from parsing and choosing an item,
 * through the result of a check and its signals, to opening the download page, and cover feeds
 * that are absent or have an unsuitable address.
 */
#include "LexoServices/updates/LexoUpdater.h"
#include "LexoServices/config/LexoConfig.h"
#include "support/Await.h"
#include "support/LoopbackServer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::LoopbackServer;

// Each pair is a version and an operating system. The version also goes into the item's link, so a
// test can tell from the download page which item was chosen. Values are inserted unescaped and
// must be plain text.
QByteArray appcast(const QList<std::pair<QString, QString>> &items)
{
    QByteArray xml
        = R"(<?xml version="1.0"?><rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>)";
    for (const auto &[version, os] : items) {
        xml += "<item><title>Lexo</title><link>https://lexo.example/download/" + version.toUtf8()
            + "</link><sparkle:shortVersionString>" + version.toUtf8() + "</sparkle:shortVersionString>"
            + "<enclosure url=\"https://lexo.example/lexo-" + version.toUtf8() + ".tar.gz\" sparkle:os=\"" + os.toUtf8()
            + "\"/></item>";
    }
    return xml + "</channel></rss>";
}

LexoConfig updaterConfig(const QString &feed, const QString &version)
{
    QHash<QString, QString> environment;
    // An empty feed leaves the variable out of the environment, which is not the same as setting
    // it to an empty string.
    if (!feed.isEmpty())
        environment.insert(QStringLiteral("LEXO_APPCAST_URL"), feed);
    return LexoConfig(ConfigSources(environment, { { QStringLiteral("CFBundleShortVersionString"), version } }));
}

TEST(LexoUpdater, PicksTheNewestLinuxItemByVersionNumber)
{
    // Version 2.0.0 would win if the macOS item were not filtered out. Compared as text, 1.2.0
    // would beat 1.10.0, because 2 sorts after 1; compared by number, 10 is greater than 2.
    const QList<LexoUpdater::Item> items = LexoUpdater::parseAppcast(appcast({ { QStringLiteral("1.2.0"), "linux" },
        { QStringLiteral("1.10.0"), "linux" }, { QStringLiteral("2.0.0"), "macos" } }));
    ASSERT_EQ(items.size(), 2);
    const std::optional<LexoUpdater::Item> newest = LexoUpdater::newest(items);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->displayVersion, QStringLiteral("1.10.0"));
    EXPECT_EQ(newest->downloadPage, QUrl(QStringLiteral("https://lexo.example/download/1.10.0")));
}

TEST(LexoUpdater, ReportsNewerUpToDateAndFailedAndNotifiesOnlyOnChange)
{
    LoopbackServer server;
    const QByteArray feed = appcast({ { QStringLiteral("1.2.0"), "linux" }, { QStringLiteral("1.10.0"), "linux" } });
    // Answers are used up in order: two good feeds, then a 503, one for each `runCheck` on the
    // first updater.
    server.enqueue(LoopbackServer::Response::text(200, feed, "application/rss+xml"));
    server.enqueue(LoopbackServer::Response::text(200, feed, "application/rss+xml"));
    server.enqueue(LoopbackServer::Response::text(503, "down"));
    QList<QUrl> opened;
    const LexoConfig config
        = updaterConfig(server.url(QStringLiteral("/appcast.xml")).toString(), QStringLiteral("1.3.0"));
    // Stands in for opening a browser. It records the address, and its `true` is what
    // `openDownloadPage` returns below.
    LexoUpdater updater(config, [&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    QSignalSpy changes(&updater, &LexoUpdater::availableUpdateVersionChanged);
    EXPECT_FALSE(updater.availableUpdateVersion());

    EXPECT_EQ(test::await(updater.runCheck()), LexoUpdater::CheckResult::newer);
    EXPECT_EQ(test::await(updater.runCheck()), LexoUpdater::CheckResult::newer);
    // Two checks found the same version, so the change is signalled once.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(updater.availableUpdateVersion(), QStringLiteral("1.10.0"));
    EXPECT_EQ(test::await(updater.runCheck()), LexoUpdater::CheckResult::failed);
    // A failed check keeps the version found earlier, so the download page can still be opened.
    EXPECT_EQ(updater.availableUpdateVersion(), QStringLiteral("1.10.0"));

    EXPECT_TRUE(updater.openDownloadPage());
    EXPECT_EQ(opened, (QList<QUrl> { QUrl(QStringLiteral("https://lexo.example/download/1.10.0")) }));

    // The same feed, but the running version equals its newest item: equal counts as up to date,
    // not as newer.
    const LexoConfig current
        = updaterConfig(server.url(QStringLiteral("/appcast.xml")).toString(), QStringLiteral("1.10.0"));
    LexoUpdater upToDate(current, [](const QUrl &) { return true; });
    server.enqueue(LoopbackServer::Response::text(200, feed, "application/rss+xml"));
    // The spy has to exist before the check starts. `checkForUpdates` reports through the signal
    // instead of a returned task, and `wait` runs the event loop for up to 5 s until it comes.
    QSignalSpy finished(&upToDate, &LexoUpdater::checkFinished);
    upToDate.checkForUpdates();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.first().first().value<LexoUpdater::CheckResult>(), LexoUpdater::CheckResult::upToDate);
}

TEST(LexoUpdater, WithoutAFeedNothingIsFetched)
{
    const LexoConfig config = updaterConfig({}, QStringLiteral("1.0.0"));
    LexoUpdater updater(config, [](const QUrl &) { return true; });
    EXPECT_FALSE(updater.hasFeed());
    // Without a feed the check still completes, with `failed`, so a caller awaiting it does not
    // hang.
    EXPECT_EQ(test::await(updater.runCheck()), LexoUpdater::CheckResult::failed);
    // False although the opener would return true: no update has been found, so there is no page
    // to open.
    EXPECT_FALSE(updater.openDownloadPage());
    // A relative address has neither scheme nor host and counts as no feed.
    const LexoConfig relative = updaterConfig(QStringLiteral("appcast.xml"), QStringLiteral("1.0.0"));
    EXPECT_FALSE(LexoUpdater(relative).hasFeed());
}

TEST(LexoUpdater, OnlyWebAddressesWithAHostAreTaken)
{
    // Just the first address has both a web scheme and a host. The next three are https but leave
    // the host empty, for example by putting everything into the path; the last two have other
    // schemes.
    for (const auto &[text, taken] :
        { std::pair { "https://lexo.example/feed.xml", true }, std::pair { "https:/+/example/a", false },
            std::pair { "https:///a", false }, std::pair { "https:a", false },
            std::pair { "file:///etc/passwd", false }, std::pair { "ftp://lexo.example/a", false } }) {
        SCOPED_TRACE(text);
        const QString address = QString::fromLatin1(text);
        EXPECT_EQ(LexoUpdater(updaterConfig(address, QStringLiteral("1.0.0"))).hasFeed(), taken);
        // The same rule for an item's download page.
        const QByteArray xml = R"(<rss><channel><item><link>)" + address.toUtf8()
            + R"(</link><shortVersionString>2.0</shortVersionString></item></channel></rss>)";
        const QList<LexoUpdater::Item> items = LexoUpdater::parseAppcast(xml);
        // For a refused address it is enough that no item comes back with that page, whether the
        // item is left out or its page differs.
        EXPECT_EQ(!items.isEmpty() && items.first().downloadPage == QUrl(address), taken);
    }
}

} // namespace
} // namespace lexo
