/*
 * Tests text lookup, placeholder substitution and the choice of the interface language.
 * L10n::string() walks a list of candidate tables in a bundle, then the bundle's own table, and at
 * last returns the key. LocaleState resolves a language from the explicit choice, the stored
 * native language and the system list, in that order. The tests feed it through callbacks over
 * temporary settings and count system reads and change signals.
 */
#include "domain/text/L10n.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/settings/VoiceCatalog.h"
#include "domain/text/L10nBundle.h"
#include "domain/text/LocaleState.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// Writes "<folder>.lproj/Localizable.json" tables into a temporary bundle.
class BundleFolder {
public:
    void table(const QString &folder, const QByteArray &json)
    {
        QDir(m_folder.path()).mkpath(folder + QStringLiteral(".lproj"));
        QFile file(m_folder.filePath(folder + QStringLiteral(".lproj/Localizable.json")));
        // ASSERT_TRUE leaves only this helper, not the test that called it. The failure is still
        // recorded, but the test goes on without the table.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
    [[nodiscard]] L10nBundle bundle() const { return L10nBundle(m_folder.path()); }

private:
    // The bundle is given this folder's path, so the tests keep the BundleFolder alive while they
    // use its bundles.
    test::TempFolder m_folder;
};

TEST(L10n, LookupCandidates)
{
    // A request for "zh" tries the simplified Chinese folder names before its own. Other languages
    // come first in their given and lower-case spelling, followed by the Chinese pair. "fr" is
    // already lower case and is listed once.
    EXPECT_EQ(L10n::lookupCandidates(QStringLiteral("zh")), (QStringList { "zh-Hans", "zh-hans", "zh" }));
    EXPECT_EQ(
        L10n::lookupCandidates(QStringLiteral("en-GB")), (QStringList { "en-GB", "en-gb", "zh-Hans", "zh-hans" }));
    EXPECT_EQ(L10n::lookupCandidates(QStringLiteral("fr")), (QStringList { "fr", "zh-Hans", "zh-hans" }));
}

TEST(L10n, WalksCandidatesThenOwnTableThenKey)
{
    BundleFolder withChinese;
    withChinese.table("zh-Hans", R"({"common.ok":"好","common.blank":""})");
    // This "common.ok" must stay hidden behind the one in "zh-Hans"; only "only.zh" can be
    // answered from here.
    withChinese.table("zh", R"({"common.ok":"不该用到","only.zh":"来自 zh"})");
    withChinese.table("en-GB", R"({"common.ok":"OK"})");
    withChinese.table("Base", R"({"base.only":"基础表"})");
    BundleFolder lowerCased;
    lowerCased.table("zh-hans", R"({"common.ok":"小写文件夹"})");
    // Has an "en" table, but a request for "zh" doesn't try it and goes from the missing Chinese
    // folders straight to "Base".
    BundleFolder withoutChinese;
    withoutChinese.table("en", R"({"common.ok":"OK"})");
    withoutChinese.table("Base", R"({"common.ok":"Base OK"})");
    BundleFolder emptyBundle;

    // The search moves on per key, not per table. For "en-GB", "common.ok" is found in the first
    // table, but "common.blank" is not there and is answered by "zh-Hans". For "zh", "base.only"
    // is missing from both "zh-Hans" and "zh" and so comes from "Base".
    struct Row {
        const char *name;
        L10nBundle bundle;
        const char *language;
        const char *key;
        QString text;
    } rows[] = {
        { "simplified table first", withChinese.bundle(), "zh", "common.ok", QStringLiteral("好") },
        { "empty text is an answer", withChinese.bundle(), "zh", "common.blank", QString() },
        { "later candidate answers", withChinese.bundle(), "zh", "only.zh", QStringLiteral("来自 zh") },
        { "own table for a key in no candidate", withChinese.bundle(), "zh", "base.only", QStringLiteral("基础表") },
        { "key itself when missing everywhere", withChinese.bundle(), "zh", "no.such", QStringLiteral("no.such") },
        { "other language first", withChinese.bundle(), "en-GB", "common.ok", QStringLiteral("OK") },
        { "other language falls back to Chinese", withChinese.bundle(), "en-GB", "common.blank", QString() },
        { "lower-cased folder", lowerCased.bundle(), "zh", "common.ok", QStringLiteral("小写文件夹") },
        { "no Chinese folder: own table", withoutChinese.bundle(), "zh", "common.ok", QStringLiteral("Base OK") },
        { "nothing at all: the key", emptyBundle.bundle(), "zh", "common.ok", QStringLiteral("common.ok") },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(L10n::string(QLatin1String(r.key), r.bundle, QLatin1String(r.language)), r.text);
    }
}

TEST(L10n, CompiledTableNamesEveryVoice)
{
    const L10nBundle bundle(L10nBundle::domainRoot);
    for (Accent accent : allAccents()) {
        for (Gender gender : allGenders()) {
            const QString key = VoiceCatalog::labelKey(accent, gender);
            const QString text = L10n::string(key, bundle, QStringLiteral("zh"));
            // A failed lookup returns the key itself, so a text that differs from the key shows
            // that an entry was found.
            EXPECT_NE(text, key);
            // The label must begin with the accent's display name, which catches entries swapped
            // between accents.
            EXPECT_TRUE(text.startsWith(displayName(accent))) << text.toStdString();
        }
    }
}

// LocaleState over a real settings file.
struct LocaleFixture {
    test::TempSettings settings;
    QStringList system { "en-US", "fr-FR" };
    // Counts calls to the system language callback, so a test can tell how often the language was
    // resolved.
    int systemReads = 0;

    // The callbacks hold a reference to the settings inside this fixture, so the fixture must
    // outlive each LocaleState made from it. The tests declare the fixture first, which destroys
    // it last.
    LocaleState::Defaults defaults()
    {
        QSettings &s = settings.settings();
        return {
            [&s](const QString &key) -> std::optional<QString> {
                // A missing key has to become nullopt here: value() alone would give an empty
                // string and hide the difference between no choice and a stored one.
                return s.contains(key) ? std::optional<QString>(s.value(key).toString()) : std::nullopt;
            },
            [&s](const QString &key, const QString &value) { s.setValue(key, value); },
            [&s](const QString &key) { s.remove(key); },
        };
    }
    std::unique_ptr<LocaleState> make(const QStringList &supported = LocaleState::supportedLanguages)
    {
        auto state = std::make_unique<LocaleState>(
            defaults(),
            [this] {
                ++systemReads;
                return system;
            },
            supported);
        // The connection can be made only once the object exists, so the counter covers signals
        // sent after construction. It ends when the state is destroyed.
        QObject::connect(state.get(), &LocaleState::languageChanged, [this] { ++notifications; });
        return state;
    }
    int notifications = 0;
};

TEST(LocaleState, ResolvesToChineseAndStoresChoices)
{
    LocaleFixture f;
    const auto state = f.make();
    EXPECT_EQ(state->language(), QStringLiteral("zh"));
    EXPECT_EQ(f.systemReads, 1);

    // Writes past the state object, so that stored values exist for the next call to remove or
    // keep.
    f.settings.settings().setValue(LexoSettingsKeys::uiLanguage, QStringLiteral("zh-Hans"));
    f.settings.settings().setValue(LexoSettingsKeys::uiLanguageNative, QStringLiteral("ja"));
    // Clearing the choice removes the explicit key but leaves the native language alone when none
    // is passed. "ja" is not supported, so the result is still "zh" and no signal is sent, yet the
    // system list is read a second time.
    state->setUILanguage(std::nullopt, std::nullopt);
    EXPECT_FALSE(f.settings.settings().contains(LexoSettingsKeys::uiLanguage));
    EXPECT_EQ(f.settings.settings().value(LexoSettingsKeys::uiLanguageNative).toString(), QStringLiteral("ja"));
    EXPECT_EQ(f.notifications, 0);
    EXPECT_EQ(f.systemReads, 2);

    // The choice is stored as given even when it is not supported. "en" is skipped while
    // resolving, and the native "zh" decides.
    state->setUILanguage(QStringLiteral("en"), QStringLiteral("zh"));
    EXPECT_EQ(f.settings.settings().value(LexoSettingsKeys::uiLanguage).toString(), QStringLiteral("en"));
    EXPECT_EQ(f.settings.settings().value(LexoSettingsKeys::uiLanguageNative).toString(), QStringLiteral("zh"));
    EXPECT_EQ(state->language(), QStringLiteral("zh"));
}

TEST(LocaleState, NotifiesOnlyWhenTheResolvedLanguageChanges)
{
    LocaleFixture f;
    // Must be stored before make(), because the language is first resolved during construction.
    // "en-US" is reduced to the supported "en".
    f.settings.settings().setValue(LexoSettingsKeys::uiLanguageNative, QStringLiteral("en-US"));
    const auto state = f.make({ "zh", "en" });
    EXPECT_EQ(state->language(), QStringLiteral("en"));
    EXPECT_EQ(f.notifications, 0); // construction never notifies

    state->setUILanguage(QStringLiteral("zh-Hans"), std::nullopt);
    // Reads through the meta-object, so the name "language" has to remain a Qt property.
    EXPECT_EQ(state->property("language").toString(), QStringLiteral("zh"));
    EXPECT_EQ(f.notifications, 1);
    // The stored text changes from "zh-Hans" to "zh", but both resolve to "zh", so the count stays
    // at 1.
    state->setUILanguage(QStringLiteral("zh"), std::nullopt);
    EXPECT_EQ(f.notifications, 1);
    // Removing the explicit choice falls back to the stored native language.
    state->setUILanguage(std::nullopt, std::nullopt);
    EXPECT_EQ(state->language(), QStringLiteral("en"));
    EXPECT_EQ(f.notifications, 2);
}

TEST(LocaleState, ResolveLanguageRules)
{
    using Opt = std::optional<QString>;
    const QStringList zhOnly { "zh" };
    const QStringList wider { "zh", "en", "pt" };
    // Candidates are tried in order: explicit, native, then each system language, with case,
    // script and region ignored. In the row with "de", that code is unsupported, the blank entry
    // and "fr" are passed over, and "en_AU" gives "en". If nothing matches, the first supported
    // language is taken, so { "pt", "zh" } gives "pt"; with an empty list it is "zh".
    struct Row {
        const char *name;
        Opt explicitCode;
        Opt native;
        QStringList preferred;
        QStringList supported;
        QString result;
    } rows[] = {
        { "system languages unsupported", std::nullopt, std::nullopt, { "en-US", "fr-FR" }, zhOnly, "zh" },
        { "explicit in other case and script", QStringLiteral("ZH_hant"), std::nullopt, {}, zhOnly, "zh" },
        { "explicit wins", QStringLiteral("en-GB"), QStringLiteral("pt"), { "zh" }, wider, "en" },
        { "empty explicit skipped for native", QStringLiteral(""), QStringLiteral("PT-br"), { "en" }, wider, "pt" },
        { "unsupported explicit skipped", QStringLiteral("de"), std::nullopt, { "", "fr", "en_AU" }, wider, "en" },
        { "first supported when nothing matches", std::nullopt, std::nullopt, { "de" }, { "pt", "zh" }, "pt" },
        { "zh when nothing is supported", std::nullopt, std::nullopt, { "en" }, {}, "zh" },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(LocaleState::resolveLanguage(r.explicitCode, r.native, r.preferred, r.supported), r.result);
    }
    EXPECT_EQ(LocaleState::normalizeLanguageCode(QString()), QString());
    EXPECT_EQ(LocaleState::normalizeLanguageCode(QStringLiteral("PT")), QStringLiteral("pt"));
}

TEST(L10n, FormatReplacesPositionalArgumentsInOnePass)
{
    BundleFolder folder;
    // The placeholders are out of order and %1 appears twice, so filling them from left to right
    // would give a wrong text.
    folder.table(QStringLiteral("zh-Hans"), R"({"library.summary": "%2 个组里共 %1 个词（%1）"})");
    const L10nBundle bundle = folder.bundle();
    struct Case {
        QStringList args;
        QString expected;
    };
    const Case cases[] = {
        { { QStringLiteral("12"), QStringLiteral("3") }, QStringLiteral("3 个组里共 12 个词（12）") },
        // An argument's own placeholder text stays as it is.
        { { QStringLiteral("%2"), QStringLiteral("x") }, QStringLiteral("x 个组里共 %2 个词（%2）") },
        // A missing argument drops its placeholder only.
        { { QStringLiteral("12") }, QStringLiteral(" 个组里共 12 个词（12）") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(L10n::format(QStringLiteral("library.summary"), bundle, QStringLiteral("zh"), c.args), c.expected);
}

TEST(L10n, SubstituteKeepsPercentSignsThatAreNoPlaceholders)
{
    // Only a percent sign followed by a number from 1 up is a placeholder. In "%1%" the first two
    // characters are replaced and the last sign stays.
    EXPECT_EQ(L10n::substitute(QStringLiteral("100% 完成 %0 %a %1%"), { QStringLiteral("好") }),
        QStringLiteral("100% 完成 %0 %a 好%"));
    // Eleven arguments: ten times "x", then "y". "%10" must be read as a whole and take the tenth,
    // "x". Reading it as "%1" and a zero would give "x0", and counting from zero would give "y".
    EXPECT_EQ(L10n::substitute(QStringLiteral("%10-%1"), QStringList(10, QStringLiteral("x")) << QStringLiteral("y")),
        QStringLiteral("x-x"));
}

TEST(L10n, AMissingArgumentIsLoggedOncePerKey)
{
    // The capture has to exist before the calls it counts. Which keys were already reported is
    // remembered between calls, so this key should not be used by another test, or its one message
    // could be spent before the capture starts.
    test::LogCapture log;
    for (int i = 0; i < 3; ++i)
        (void)L10n::substitute(QStringLiteral("%1 / %2"), { QStringLiteral("a") }, QStringLiteral("test.once"));
    EXPECT_EQ(log.count(QStringLiteral("test.once")), 1);
}

} // namespace
} // namespace lexo
