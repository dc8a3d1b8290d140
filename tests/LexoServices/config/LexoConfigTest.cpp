/*
 * Checks how LexoConfig turns environment variables and bundle keys into settings, and how
 * LexoLinks builds its texts and links from the result. Most cases are tables: configFor or
 * configWith builds a configuration from in-memory sources, and the loop below compares one or
 * more getters with the expected column. The order of the sources differs by setting, so a case
 * usually sets both sides to show which one wins. One test goes through the real process
 * environment and the compiled bundle, and the identifier test uses a temporary settings store
 * that it opens twice.
 */
#include "LexoServices/config/LexoConfig.h"
#include "LexoServices/config/LexoLinks.h"

#include "LexoPlatform/SettingsUserDefaults.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QJsonArray>
#include <QSettings>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// The two regions have different hosts and store ids, so an expected URL alone shows which
// region's default was picked.
const QJsonObject deploymentKeys {
    { "LexoDefaultApiBaseURLIntl", "https://intl.default.test" },
    { "LexoDefaultApiBaseURLCn", "https://cn.default.test" },
    { "LexoAppStoreURLIntl", "https://apps.example/app/lexo/id11" },
    { "LexoAppStoreURLCn", "https://apps.example/cn/app/lexo/id22" },
};

// A configuration as one process would resolve it, from its own environment and bundle keys.
LexoConfig configFor(QHash<QString, QString> environment, QJsonObject bundle)
{
    // Fills in just the keys a case left out. A case that supplies one of these keys itself keeps
    // its own value, whatever its type.
    for (auto it = deploymentKeys.begin(); it != deploymentKeys.end(); ++it) {
        if (!bundle.contains(it.key()))
            bundle.insert(it.key(), it.value());
    }
    return LexoConfig(ConfigSources(std::move(environment), std::move(bundle)));
}

// One environment variable (unset when none) against one bundle key (missing when undefined).
LexoConfig configWith(
    const QString &variable, const std::optional<QString> &env, const QString &key, const QJsonValue &bundle)
{
    // An unset variable and an empty one are different inputs here: std::nullopt inserts nothing,
    // while an empty string is inserted as it is.
    QHash<QString, QString> environment;
    if (env)
        environment.insert(variable, *env);
    QJsonObject keys;
    // Undefined stands for a missing key. Values of the wrong type, such as the number 86 in the
    // region cases, still go in, so the handling of a bundle value that is not a string is
    // exercised too.
    if (!bundle.isUndefined())
        keys.insert(key, bundle);
    return configFor(environment, keys);
}

TEST(LexoConfig, RegionResolution)
{
    struct Case {
        std::optional<QString> env;
        QJsonValue bundle;
        LexoRegion expected;
    };
    // Both sources are trimmed and compared without regard to case: " CN\n" gives cn. A value that
    // names no region counts as absent, so "mars" in the environment lets the bundle's "cn"
    // through, while "mars" or 86 in the bundle ends at intl, the default.
    const Case cases[] = {
        { QStringLiteral(" CN\n"), QJsonValue::Undefined, LexoRegion::cn },
        { QStringLiteral("mars"), "cn", LexoRegion::cn },
        { QStringLiteral("intl"), "cn", LexoRegion::intl },
        { QStringLiteral(""), " Cn ", LexoRegion::cn },
        { std::nullopt, "InTl", LexoRegion::intl },
        { std::nullopt, "mars", LexoRegion::intl },
        { std::nullopt, 86, LexoRegion::intl },
        { std::nullopt, QJsonValue::Undefined, LexoRegion::intl },
    };
    for (const Case &c : cases) {
        // The failure message prints both inputs, because the cases have no names. Going through
        // QVariant makes the number 86 readable as text too.
        EXPECT_EQ(configWith(QStringLiteral("LEXO_REGION"), c.env, QStringLiteral("LexoRegion"), c.bundle).region(),
            c.expected)
            << c.env.value_or(QStringLiteral("<unset>")).toStdString() << " / "
            << c.bundle.toVariant().toString().toStdString();
    }
}

TEST(LexoConfig, BaseURLResolution)
{
    struct Case {
        const char *name;
        QHash<QString, QString> env;
        QJsonObject bundle;
        QString api;
        QString web;
    };
    const Case cases[] = {
        { "defaults of intl", {}, {}, "https://intl.default.test", "https://intl.default.test" },
        { "defaults of cn", { { "LEXO_REGION", "cn" } }, {}, "https://cn.default.test", "https://cn.default.test" },
        { "environment wins", { { "LEXO_API_BASE_URL", "https://env.test/v1" } },
            { { "LexoApiBaseURL", "https://bundle.test" } }, "https://env.test/v1", "https://env.test/v1" },
        { "empty environment skipped", { { "LEXO_API_BASE_URL", "" } }, { { "LexoApiBaseURL", "https://bundle.test" } },
            "https://bundle.test", "https://bundle.test" },
        { "unparsable environment skipped", { { "LEXO_API_BASE_URL", "https://bad host" } }, {},
            "https://intl.default.test", "https://intl.default.test" },
        { "bundle value not a string", {}, { { "LexoApiBaseURL", 5 } }, "https://intl.default.test",
            "https://intl.default.test" },
        { "web from environment", { { "LEXO_WEB_BASE_URL", "https://web.test" } }, {}, "https://intl.default.test",
            "https://web.test" },
        { "web from bundle", {}, { { "LexoWebBaseURL", "https://web-bundle.test" } }, "https://intl.default.test",
            "https://web-bundle.test" },
        { "web bundle only spaces", {}, { { "LexoWebBaseURL", "   " }, { "LexoApiBaseURL", "https://api.test" } },
            "https://api.test", "https://api.test" },
        { "developer http override accepted", { { "LEXO_API_BASE_URL", "http://127.0.0.1:8080" } }, {},
            "http://127.0.0.1:8080", "http://127.0.0.1:8080" },
    };
    for (const Case &c : cases) {
        const LexoConfig config = configFor(c.env, c.bundle);
        EXPECT_EQ(config.apiBaseURL().toString(), c.api) << c.name;
        EXPECT_EQ(config.webBaseURL().toString(), c.web) << c.name;
    }
}

TEST(LexoConfig, NonHttpsBaseURLIsLoggedAsWarning)
{
    // The capture has to exist before the configurations are built. Both are discarded without a
    // getter being called, so the warning must come from building one.
    test::LogCapture capture;
    (void)configFor({ { "LEXO_API_BASE_URL", "http://dev.test" } }, {});
    (void)configFor({ { "LEXO_API_BASE_URL", "https://prod.test" } }, {});
    const auto warnings = capture.entries(QStringLiteral("lexo.network"));
    // Two configurations but one entry: the https address logs nothing in this category. The
    // assertion stops the test before an empty list could be indexed.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].type, QtWarningMsg);
    EXPECT_TRUE(warnings[0].message.contains(u"http://dev.test"));
}

TEST(LexoConfig, AgentFlagResolution)
{
    struct Case {
        std::optional<QString> env;
        QJsonValue bundle;
        bool expected;
    };
    // A non-blank environment value settles the flag even when it is no word for true: "off" beats
    // a bundle value of true. That differs from the region, where an unknown word falls through to
    // the bundle. A blank value of spaces does fall through. In the bundle, true and the text "
    // True " switch the flag on, but the number 1 does not.
    const Case cases[] = {
        { QStringLiteral("0"), true, false },
        { QStringLiteral("   "), true, true },
        { QStringLiteral("YES"), QJsonValue::Undefined, true },
        { QStringLiteral(" true\n"), false, true },
        { QStringLiteral("off"), true, false },
        { std::nullopt, " True ", true },
        { std::nullopt, "no", false },
        { std::nullopt, 1, false },
        { std::nullopt, QJsonValue::Undefined, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(configWith(QStringLiteral("LEXO_AGENT"), c.env, QStringLiteral("LexoAgentEnabled"), c.bundle)
                      .agentEnabled(),
            c.expected)
            << c.env.value_or(QStringLiteral("<unset>")).toStdString();
    }
}

TEST(LexoConfig, ValuesReadOnEveryCall)
{
    struct Case {
        const char *name;
        QHash<QString, QString> env;
        QJsonObject bundle;
        std::optional<QString> dsn;
        std::optional<QString> icp;
        QString version;
        QString build;
    };
    // The DSN is looked up in the opposite order to the base URLs: the bundle comes first, and the
    // environment is asked when the bundle's value is missing or empty. It is also not trimmed, so
    // " bundle-dsn" keeps its leading space, whereas the filing text loses its outer whitespace
    // and becomes std::nullopt when nothing remains. Version and build fall back to "0.0.0" and
    // "0" when the key is missing or holds something other than a string.
    const Case cases[] = {
        { "nothing set", {}, {}, std::nullopt, std::nullopt, "0.0.0", "0" },
        { "bundle DSN before environment", { { "LEXO_SENTRY_DSN", "env-dsn" } }, { { "LexoSentryDSN", " bundle-dsn" } },
            " bundle-dsn", std::nullopt, "0.0.0", "0" },
        { "empty bundle DSN lets environment through", { { "LEXO_SENTRY_DSN", "env-dsn" } },
            { { "LexoSentryDSN", "" } }, "env-dsn", std::nullopt, "0.0.0", "0" },
        { "empty environment DSN", { { "LEXO_SENTRY_DSN", "" } }, {}, std::nullopt, std::nullopt, "0.0.0", "0" },
        { "filing text trimmed", {}, { { "LexoIcpBeian", "  京ICP备1号 \n" } }, std::nullopt, "京ICP备1号", "0.0.0",
            "0" },
        { "filing text only spaces", {}, { { "LexoIcpBeian", "   " } }, std::nullopt, std::nullopt, "0.0.0", "0" },
        { "versions", {}, { { "CFBundleShortVersionString", "2.3.4" }, { "CFBundleVersion", "77" } }, std::nullopt,
            std::nullopt, "2.3.4", "77" },
        { "versions not strings", {}, { { "CFBundleShortVersionString", 2 }, { "CFBundleVersion", true } },
            std::nullopt, std::nullopt, "0.0.0", "0" },
    };
    for (const Case &c : cases) {
        const LexoConfig config = configFor(c.env, c.bundle);
        EXPECT_EQ(config.sentryDSN(), c.dsn) << c.name;
        EXPECT_EQ(config.icpBeian(), c.icp) << c.name;
        EXPECT_EQ(config.appVersion(), c.version) << c.name;
        EXPECT_EQ(config.buildNumber(), c.build) << c.name;
    }
}

TEST(LexoConfig, ProcessSourcesReadTheEnvironmentAndTheCompiledBundle)
{
    // The variable is removed again right after the sources are read, so that later tests in this
    // process do not see it. Since the region is resolved after the removal and is still cn, the
    // sources must have taken the value when process() ran.
    qputenv("LEXO_REGION", " CN\n");
    const ConfigSources sources = ConfigSources::process();
    qunsetenv("LEXO_REGION");
    EXPECT_EQ(LexoConfig(sources).region(), LexoRegion::cn);

    // Every deployment value the program relies on is in the compiled bundle and is a valid https URL.
    const QJsonObject bundle = ConfigSources::compiledBundle();
    for (const char *key : { "LexoDefaultApiBaseURLIntl", "LexoDefaultApiBaseURLCn", "LexoAppStoreURLIntl",
             "LexoAppStoreURLCn", "LexoIcpFilingURL", "LexoAiModelFilingRegistryURL" }) {
        // StrictMode keeps QUrl from repairing a malformed address. A key missing from the bundle
        // reads as an empty string, which makes an invalid URL, so absence fails here as well.
        const QUrl url(bundle.value(QLatin1String(key)).toString(), QUrl::StrictMode);
        EXPECT_TRUE(url.isValid() && url.scheme() == u"https") << key;
    }
    EXPECT_TRUE(bundle.value(QStringLiteral("CFBundleShortVersionString")).isString());
}

TEST(LexoConfig, IdentifiersAreMadeOnceAndSurviveARelaunch)
{
    test::TempSettings temp;
    QString install;
    QString session;
    {
        // This scope ends the first settings wrapper before the store is reopened, as the end of a
        // process would. Within it, the second installID call must return the stored value instead
        // of making a new one.
        SettingsUserDefaults defaults(temp.settings());
        install = LexoConfig::installID(defaults);
        session = LexoConfig::sessionID(defaults);
        EXPECT_EQ(LexoConfig::installID(defaults), install);
        EXPECT_EQ(defaults.string(QStringLiteral("lexo.macInstallID.v1")), install);
        EXPECT_EQ(defaults.string(QStringLiteral("lexo.sessionId.v1")), session);
    }
    // 36 characters are the 32 hexadecimal digits of a UUID and its 4 hyphens; with braces it
    // would be 38.
    EXPECT_EQ(install.size(), 36);
    EXPECT_EQ(install, install.toUpper());
    EXPECT_NE(install, session);

    // A second settings object stands in for the next launch, so equal ids here mean that they
    // were stored and not just kept in memory.
    const auto reopened = temp.reopen();
    SettingsUserDefaults relaunched(*reopened);
    EXPECT_EQ(LexoConfig::installID(relaunched), install);
    EXPECT_EQ(LexoConfig::sessionID(relaunched), session);

    // A stored session id is handed back as it is, with no check that it looks like a UUID.
    relaunched.setValue(QStringLiteral("lexo.sessionId.v1"), QStringLiteral("not-a-uuid"));
    EXPECT_EQ(LexoConfig::sessionID(relaunched), u"not-a-uuid");
}

TEST(LexoConfig, ReadsIdentityEndpointsFromTheEnvironmentAndIgnoresRelativeOnes)
{
    test::LogCapture log;
    // One variable per outcome. The http address is accepted and gains a closing slash, so
    // ".../id" becomes ".../id/". The ftp address has a scheme that is not accepted, and "/token"
    // has none at all; both are logged and dropped.
    const IdentityConfig config
        = configFor({ { QStringLiteral("LEXO_IDENTITY_TOOLKIT_URL"), QStringLiteral("http://127.0.0.1:9/id") },
                        { QStringLiteral("LEXO_SECURE_TOKEN_URL"), QStringLiteral("ftp://example/token") },
                        { QStringLiteral("LEXO_GOOGLE_TOKEN_URL"), QStringLiteral("/token") } },
            {})
              .identity();
    EXPECT_EQ(config.identityToolkitUrl, QUrl(QStringLiteral("http://127.0.0.1:9/id/")));
    // Looking at the scheme alone shows that the override was not used, without tying the test to
    // the default address.
    EXPECT_EQ(config.secureTokenUrl.scheme(), QStringLiteral("https"));
    EXPECT_EQ(config.googleTokenUrl.scheme(), QStringLiteral("https"));
    EXPECT_TRUE(log.contains(QStringLiteral("Ignoring LEXO_SECURE_TOKEN_URL")));
    EXPECT_TRUE(log.contains(QStringLiteral("Ignoring LEXO_GOOGLE_TOKEN_URL")));
}

TEST(LexoConfig, TheChinaCrashReportHostsAreTheBundlesListTrimmed)
{
    // The list is split at commas, each part is trimmed and empty parts are dropped: "
    // a.cn.example ,b.cn.example,," has four parts, of which two hosts remain. A missing key gives
    // an empty list.
    const struct {
        QJsonValue bundle;
        QStringList hosts;
    } cases[] = {
        { QJsonValue(QJsonValue::Undefined), {} },
        { QStringLiteral("sentry.cn.example"), { QStringLiteral("sentry.cn.example") } },
        { QStringLiteral(" a.cn.example ,b.cn.example,,"),
            { QStringLiteral("a.cn.example"), QStringLiteral("b.cn.example") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bundle.toString().toStdString());
        // The variable name has no effect here, because std::nullopt keeps it out of the
        // environment.
        EXPECT_EQ(
            configWith(QStringLiteral("UNUSED"), std::nullopt, QStringLiteral("LexoSentryAllowedHostsCn"), c.bundle)
                .sentryAllowedHostsCn(),
            c.hosts);
    }
}

TEST(LexoLinks, LinksFollowWebBaseAndRegion)
{
    struct Case {
        QHash<QString, QString> env;
        QString terms;
        QString privacy;
        QString store;
    };
    const Case cases[] = {
        { { { "LEXO_WEB_BASE_URL", "https://web.test" } }, "https://web.test/terms", "https://web.test/privacy",
            "https://apps.example/app/lexo/id11" },
        { { { "LEXO_WEB_BASE_URL", "https://web.test/site/" }, { "LEXO_REGION", "cn" } }, "https://web.test/site/terms",
            "https://web.test/site/privacy", "https://apps.example/cn/app/lexo/id22" },
    };
    for (const Case &c : cases) {
        const LexoConfig config = configFor(c.env, {});
        const LexoLinks links(config);
        EXPECT_EQ(links.termsURL().toString(), c.terms);
        EXPECT_EQ(links.privacyURL().toString(), c.privacy);
        EXPECT_EQ(links.appStoreURL().toString(), c.store);
        // The share text is two lines, the second ending in the region's store link. The size is
        // asserted first because both lines are indexed below.
        const QStringList lines = links.shareText().split(u'\n');
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], u"我在用 Lexo 学英语（AI 自动给词卡解析 · 含词源、搭配、陷阱）");
        EXPECT_EQ(lines[1], u"推荐你也试试：" + c.store);
    }
}

TEST(LexoLinks, DisclosureDiffersByRegion)
{
    const LexoConfig cn = configFor({ { "LEXO_REGION", "cn" } }, {});
    const LexoConfig intl = configFor({}, {});
    const QString cnText = LexoLinks(cn).aiDataDisclosure();
    const QString intlText = LexoLinks(intl).aiDataDisclosure();
    // Both disclosures are compared in full, so a change of wording has to be made here as well.
    EXPECT_EQ(cnText, u"你输入的待翻译内容会发到 Lexo 境内后端 · 后端调用阿里云通义千问生成翻译 · 数据不出境");
    EXPECT_EQ(intlText, u"你输入的待翻译内容会发到 Lexo 后端 · 后端调用 Google Gemini / 类似服务生成翻译");
    EXPECT_EQ(LexoLinks(cn).aiModelFiling().modelName, u"vovarudodidad");
}

} // namespace
} // namespace lexo
