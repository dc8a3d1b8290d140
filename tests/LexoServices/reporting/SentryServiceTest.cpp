/*
 * Checks when SentryService starts, what it strips from URLs, events and breadcrumbs, and what a
 * captured error puts on the wire. Tests that need a service build it from an in-memory
 * environment and bundle through one shared helper, while the redaction and scrubbing functions
 * are static and run without a service. Log lines serve as evidence next to the service's own
 * state, so a LogCapture is in place before the calls whose lines are counted. The last test joins
 * the parts: it sends a real HTTP request to a loopback server and inspects what arrived.
 */
#include "LexoServices/reporting/SentryService.h"
#include "LexoServices/config/LexoConfig.h"
#include "domain/errors/NetworkError.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::LogCapture;
using test::LoopbackServer;

// Without a DSN the variable is left out of the environment altogether rather than set to an empty
// text, so `std::nullopt` stands for an unset DSN.
LexoConfig sentryConfig(LexoRegion region, const std::optional<QString> &dsn)
{
    QHash<QString, QString> environment { { QStringLiteral("LEXO_REGION"), QString(rawValue(region)) } };
    if (dsn)
        environment.insert(QStringLiteral("LEXO_SENTRY_DSN"), *dsn);
    QJsonObject bundle { { QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.4.2") },
        { QStringLiteral("CFBundleVersion"), QStringLiteral("87") } };
    return LexoConfig(ConfigSources(environment, bundle));
}

// One entry admits the host itself and its subdomains. The match has to fall on a dot:
// "sentry.lexo-cn.example" passes, while "evillexo-cn.example", which merely ends in the same
// letters, does not.
const QStringList sentryAllowList { QStringLiteral("lexo-cn.example") };

// The second start() must change nothing, which the count of exactly one "Sentry started" line
// shows.
TEST(SentryService, StartsOnceWithTheProgramsOptionsAndScope)
{
    LogCapture log;
    const LexoConfig config = sentryConfig(LexoRegion::intl, QStringLiteral("https://key@o1.ingest.example/42"));
    SentryService sentry(config, QStringLiteral("INSTALL-1"), sentryAllowList);
    sentry.start();
    sentry.start();

    EXPECT_EQ(log.count(QStringLiteral("Sentry started · env=production")), 1);
    // Stops the test here if no options exist, since the lines below dereference them.
    ASSERT_TRUE(sentry.options());
    EXPECT_EQ(sentry.options()->releaseName, QStringLiteral("lexo-mac@1.4.2+87"));
    EXPECT_EQ(sentry.options()->environment, QStringLiteral("production"));
    EXPECT_DOUBLE_EQ(sentry.options()->tracesSampleRate, 0.1);
    EXPECT_EQ(sentry.scope().value("tags").toObject().value("platform").toString(), QStringLiteral("mac"));
    EXPECT_EQ(sentry.scope().value("contexts").toObject().value("device").toObject().value("install_id").toString(),
        QStringLiteral("INSTALL-1"));
}

// The international edition takes a DSN on a host outside the allow list, while the CN edition
// stays off unless the host is on it. A missing DSN is told apart from a refused one in both
// editions: CN with no DSN logs "no DSN", not "fail-closed".
TEST(SentryService, DecidesTheDSNByEditionAndHost)
{
    const struct {
        LexoRegion region;
        std::optional<QString> dsn;
        bool started;
        // Part of the expected line is enough: "Sentry started" also matches "Sentry started ·
        // env=production".
        const char *line;
    } cases[] = {
        { LexoRegion::intl, std::nullopt, false, "Sentry disabled (no DSN · DEBUG or unset)" },
        { LexoRegion::intl, QStringLiteral("https://k@anywhere.example/1"), true, "Sentry started" },
        { LexoRegion::cn, QStringLiteral("https://k@lexo-cn.example/1"), true, "Sentry started" },
        { LexoRegion::cn, QStringLiteral("https://k@sentry.lexo-cn.example/1"), true, "Sentry started" },
        { LexoRegion::cn, QStringLiteral("https://k@evillexo-cn.example/1"), false,
            "Sentry disabled (CN fail-closed · DSN host 不在境内白名单)" },
        { LexoRegion::cn, QStringLiteral("not a url"), false, "Sentry disabled (CN fail-closed" },
        { LexoRegion::cn, std::nullopt, false, "Sentry disabled (no DSN" },
    };
    // Each row gets its own log capture and service, so a line or a started state from an earlier
    // row cannot satisfy a later one.
    for (const auto &c : cases) {
        LogCapture log;
        const LexoConfig config = sentryConfig(c.region, c.dsn);
        SentryService sentry(config, QStringLiteral("I"), sentryAllowList);
        sentry.start();
        EXPECT_EQ(sentry.isStarted(), c.started) << c.dsn.value_or(QStringLiteral("-")).toStdString();
        // The text goes through fromUtf8 because one row holds Chinese characters.
        EXPECT_EQ(log.count(QString::fromUtf8(c.line), QStringLiteral("lexo.app")), 1)
            << c.dsn.value_or(QStringLiteral("-")).toStdString();
    }
}

// Parameter names are matched whatever their letter case, as "PassWord" shows, and stay in the
// URL; only the values are replaced. Harmless parameters such as "page" keep theirs.
TEST(SentryService, RedactsSecretAndUserTextQueryValuesOnly)
{
    // Reads the value back fully decoded, so the comparison holds whether or not the angle
    // brackets of "<redacted>" are percent-encoded in the URL.
    const auto valueOf = [](const QString &url, const QString &name) {
        return QUrlQuery(QUrl(url)).queryItemValue(name, QUrl::FullyDecoded);
    };
    const QString redacted = SentryService::redactURL(QStringLiteral(
        "https://api.example/x?access_token=abc&page=2&PassWord=p&id_token=t&q=hello%20world&phone=159"));
    EXPECT_EQ(valueOf(redacted, QStringLiteral("access_token")), QStringLiteral("<redacted>"));
    EXPECT_EQ(valueOf(redacted, QStringLiteral("PassWord")), QStringLiteral("<redacted>"));
    EXPECT_EQ(valueOf(redacted, QStringLiteral("id_token")), QStringLiteral("<redacted>"));
    EXPECT_EQ(valueOf(redacted, QStringLiteral("q")), QStringLiteral("<redacted>"));
    EXPECT_EQ(valueOf(redacted, QStringLiteral("phone")), QStringLiteral("<redacted>"));
    EXPECT_EQ(valueOf(redacted, QStringLiteral("page")), QStringLiteral("2"));
    // Looks at the whole string, because the lookups by name would miss a copy of the token left
    // elsewhere in it.
    EXPECT_FALSE(redacted.contains(u"abc"));
    EXPECT_EQ(
        SentryService::redactURL(QStringLiteral("https://api.example/x")), QStringLiteral("https://api.example/x"));
}

// Spaces keep some of these texts from being strict URLs, yet values must still be replaced in
// place with the rest unchanged. A value runs to the next "&" or to "#", so "t t" goes as a whole
// and "#frag x" survives. Text without "?" has no query and comes back as it was. "Pass%57ord"
// decodes to "PassWord" and is recognised, but its encoded spelling is kept.
TEST(SentryService, RedactsQueryValuesInTextThatIsNoStrictURL)
{
    struct Case {
        const char *input;
        const char *expected;
    };
    for (const Case &c : {
             Case { "https://api.example/a b?token=abc&page=2", "https://api.example/a b?token=<redacted>&page=2" },
             Case { "https://api.example/x?page=2&id_token=t t&q=my words#frag x",
                 "https://api.example/x?page=2&id_token=<redacted>&q=<redacted>#frag x" },
             Case { "not a url ^ token=abc", "not a url ^ token=abc" },
             Case { "https://api.example/a b?flag&Pass%57ord=x", "https://api.example/a b?flag&Pass%57ord=<redacted>" },
         }) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(SentryService::redactURL(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
}

// Two treatments are told apart here: sensitive headers, cookies and identity fields disappear
// with their keys, while free text and query values are replaced by "<redacted>" under a key that
// stays.
TEST(SentryService, ScrubsHeadersAndBreadcrumbDataInAnyLetterCase)
{
    const QJsonObject event {
        { "user",
            QJsonObject { { "id", "u1" }, { "email", "a@b.c" }, { "username", "n" }, { "ip_address", "1.2.3.4" } } },
        { "request",
            QJsonObject { { "url", "https://api.example/p?token=s&page=1" }, { "cookies", "c=1" },
                { "headers",
                    QJsonObject { { "authorization", "Bearer x" }, { "COOKIE", "c" }, { "X-Refresh-Token", "r" },
                        { "Client-Secret", "s" }, { "Accept", "text/plain" } } } } },
    };
    const QJsonObject scrubbed = SentryService::scrubEvent(event);
    const QJsonObject user = scrubbed.value("user").toObject();
    // The parentheses keep the macro from splitting its arguments at commas inside the braces.
    EXPECT_EQ(user, (QJsonObject { { "id", "u1" } }));
    const QJsonObject request = scrubbed.value("request").toObject();
    EXPECT_FALSE(request.contains("cookies"));
    EXPECT_EQ(request.value("headers").toObject(), (QJsonObject { { "Accept", "text/plain" } }));
    EXPECT_FALSE(request.value("url").toString().contains(u"token=s"));

    const QJsonObject crumb = SentryService::scrubBreadcrumb(QJsonObject { { "data",
        QJsonObject { { "Email", "a@b.c" }, { "id_token", "t" }, { "sessionToken", "t" }, { "text", "hello" },
            { "url", "https://api.example/s?query=hi&n=1" }, { "status", "200" } } } });
    const QJsonObject data = crumb.value("data").toObject();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical, not in the order
    // of insertion.
    EXPECT_EQ(data.keys(), (QStringList { "status", "text", "url" }));
    EXPECT_EQ(data.value("text").toString(), QStringLiteral("<redacted>"));
    EXPECT_EQ(QUrlQuery(QUrl(data.value("url").toString())).queryItemValue("query", QUrl::FullyDecoded),
        QStringLiteral("<redacted>"));
}

// Breadcrumbs are collected even though this service has no DSN and is never started. Of the
// messages 0 to 129 the oldest 30 are pushed out, which leaves 30 as the first and 129 as the
// last.
TEST(SentryService, KeepsTheLastHundredBreadcrumbs)
{
    const LexoConfig config = sentryConfig(LexoRegion::intl, std::nullopt);
    SentryService sentry(config, QStringLiteral("I"), {});
    for (int i = 0; i < 130; ++i)
        sentry.addBreadcrumb(QStringLiteral("net"), QString::number(i), CrashReporter::Level::info);
    const QList<QJsonObject> crumbs = sentry.breadcrumbs();
    ASSERT_EQ(crumbs.size(), SentryService::maxBreadcrumbs);
    EXPECT_EQ(crumbs.first().value("message").toString(), QStringLiteral("30"));
    EXPECT_EQ(crumbs.last().value("message").toString(), QStringLiteral("129"));
}

TEST(SentryService, PostsOneScrubbedEventPerCaptureOnlyOnceStarted)
{
    LoopbackServer server;
    server.setFallback(LoopbackServer::Response::json(200, R"({"id":"1"})"));
    // The DSN is the loopback address with a key as user name and a project as path: "publickey"
    // comes back in the auth header, and "/7" turns into "/api/7/store/".
    QUrl dsn = server.baseUrl();
    dsn.setUserName(QStringLiteral("publickey"));
    dsn.setPath(QStringLiteral("/7"));
    const LexoConfig config = sentryConfig(LexoRegion::intl, dsn.toString());
    SentryService sentry(config, QStringLiteral("INSTALL-9"), {});
    // Added before start(), this breadcrumb still travels with the later event, so its header
    // value and token must be gone from the request body.
    sentry.addBreadcrumb(QStringLiteral("http"), QStringLiteral("GET"), CrashReporter::Level::info,
        { { QStringLiteral("authorization"), QStringLiteral("Bearer secret") },
            { QStringLiteral("url"), QStringLiteral("https://api.example/a?token=zz") } });

    LogCapture log;
    // Before start() a capture is only logged. Its hint must not leak into the event sent later,
    // which is why the second capture has none.
    sentry.capture(NetworkError::httpStatus(500), QStringLiteral("retry later"));
    EXPECT_EQ(log.count(QStringLiteral("LexoError code="), QStringLiteral("lexo.app")), 1);
    sentry.start();
    sentry.capture(NetworkError::httpStatus(500));
    // Must hold before first() is called, which needs a list that is not empty.
    ASSERT_TRUE(server.waitForRequests(1));
    const LoopbackServer::Request request = server.requests().first();
    EXPECT_EQ(request.path, "/api/7/store/");
    EXPECT_TRUE(request.header("X-Sentry-Auth").contains("sentry_key=publickey"));
    EXPECT_FALSE(request.body.contains("Bearer secret"));
    EXPECT_FALSE(request.body.contains("token=zz"));
    const QJsonObject event = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(event.value("tags").toObject().value("lexo.code").toString(), NetworkError::httpStatus(500).code());
    EXPECT_EQ(event.value("release").toString(), QStringLiteral("lexo-mac@1.4.2+87"));
    EXPECT_FALSE(event.value("extra").toObject().contains("hint"));
    // Only the breadcrumb added by hand is there; the earlier capture left none of its own.
    EXPECT_EQ(event.value("breadcrumbs").toObject().value("values").toArray().size(), 1);
    // A capture without a hint logs "-" in its place, so this counts the second capture alone.
    EXPECT_EQ(log.count(QStringLiteral("hint=-")), 1);
    EXPECT_EQ(server.requestCount(), 1); // the capture before start sent nothing
}

} // namespace
} // namespace lexo
