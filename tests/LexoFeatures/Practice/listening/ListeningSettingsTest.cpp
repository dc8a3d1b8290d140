/*
 * Checks how the listening drill's settings are read, corrected, stored and announced. Tests put
 * text into a temporary settings store or set a config through ListeningSettings, then compare the
 * config read back, the raw stored text and the number of change signals. Several
 * ListeningSettings objects can share one SettingsUserDefaults, so what one stores is visible to
 * the others. Tests of the written file sync the store first and then reopen it.
 */
#include "LexoFeatures/Practice/listening/ListeningSettings.h"

#include "LexoFeatures/Practice/listening/ListeningConfig.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace lexo {
namespace {

using namespace test;

struct StoredConfigCase {
    const char *name;
    QVariant stored;
    PracticeConfig expected;
};

// The Chinese audio, loop and shuffle fields keep their defaults, which are the values written
// into the JSON template of the test below.
PracticeConfig listeningConfig(qint64 repeats, double gap, double speed)
{
    PracticeConfig config;
    config.repeatPerWord = repeats;
    config.repeatGapSeconds = gap;
    config.speed = speed;
    return config;
}

TEST(ListeningSettingsTest, BadStoredSettingsReadAsTheDefaultsOrComeBackInRange)
{
    // Each arg() call fills the lowest marker still left, so the calls have to come in the order
    // repeats, gap, speed.
    const QString valid = QStringLiteral(R"({"repeatPerWord":%1,"includeZhAudio":true,"repeatGapSeconds":%2,)"
                                         R"("speed":%3,"queueLoop":"queue","shuffle":false})");
    // Two outcomes are told apart. Text that does not parse, lacks a member or names an unknown
    // loop gives the defaults as a whole. Text that reads well is corrected field by field:
    // 1000000000 repeats become 20, 0 becomes 1 while -1 stays endless, a gap of 0.34 moves to
    // 0.3, and a speed of 1.26 moves to 1.25.
    const QList<StoredConfigCase> cases = {
        { "nothing stored", QVariant(), PracticeConfig::default_() },
        { "not JSON", QStringLiteral("{repeat"), PracticeConfig::default_() },
        { "member missing",
            QStringLiteral(R"({"repeatPerWord":3,"includeZhAudio":true,"repeatGapSeconds":1,)"
                           R"("speed":1,"queueLoop":"queue"})"),
            PracticeConfig::default_() },
        { "unknown loop", QString(valid).arg(3).arg(1).arg(1).replace("\"queue\"", "\"all\""),
            PracticeConfig::default_() },
        { "in range", valid.arg(3).arg(1.5).arg(0.75), listeningConfig(3, 1.5, 0.75) },
        { "endless", valid.arg(-1).arg(0).arg(1), listeningConfig(-1, 0, 1) },
        { "huge repeats", valid.arg(1000000000).arg(0).arg(1), listeningConfig(20, 0, 1) },
        { "zero repeats", valid.arg(0).arg(0).arg(1), listeningConfig(1, 0, 1) },
        { "speed zero, gap negative", valid.arg(1).arg(-4).arg(0), listeningConfig(1, 0, 0.5) },
        { "off the grid", valid.arg(1).arg(0.34).arg(1.26), listeningConfig(1, 0.3, 1.25) },
        { "too long and too fast", valid.arg(1).arg(99).arg(7), listeningConfig(1, 10, 2) },
    };
    for (const StoredConfigCase &c : cases) {
        // A store of its own for each case, so the first case really finds nothing stored.
        TempSettings temp;
        SettingsUserDefaults defaults { temp.settings() };
        if (c.stored.isValid())
            defaults.setValue(ListeningSettings::configKey, c.stored);
        EXPECT_EQ(ListeningSettings(defaults).config(), c.expected) << c.name;
        if (c.stored.isValid()) {
            // Reading corrects only the value handed out. The stored text changes when a config is
            // set, not when one is read.
            EXPECT_EQ(defaults.value(ListeningSettings::configKey), c.stored) << c.name << ": left as stored";
        }
    }
}

TEST(ListeningSettingsTest, AnUnreadableSettingIsLoggedAndReadAsTheDefault)
{
    // Created before the settings are read, so that it is in place when the message is logged.
    LogCapture log;
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    defaults.setValue(ListeningSettings::configKey, QStringLiteral("[1,2"));
    EXPECT_EQ(ListeningSettings(defaults).config(), PracticeConfig::default_());
    EXPECT_EQ(log.count(QStringLiteral("Listening settings unreadable")), 1);
}

TEST(ListeningSettingsTest, NotANumberBecomesTheDefault)
{
    PracticeConfig config;
    // NaN compares false with every number, so limiting to a range by comparisons would let it
    // through. It needs a check of its own, after which the gap reads 0 and the speed 1.
    config.repeatGapSeconds = std::nan("");
    config.speed = std::nan("");
    EXPECT_EQ(ListeningSettings::normalized(config), PracticeConfig::default_());
}

struct RoundTripCase {
    const char *name;
    PracticeConfig config;
    // The text under "lexo.listening.config" in the settings file, as earlier versions wrote it.
    QString stored;
};

TEST(ListeningSettingsTest, SettingsAreStoredAsOneJSONTextAndReadBackFromTheFile)
{
    // The stored text is compared character by character, so the order of the members and the form
    // of the numbers are fixed: 0 and not 0.0, and 0.3 for the sum 0.1 + 0.2. Values outside their
    // range are corrected before they are stored, such as a gap of 12 written as 10 and a speed of
    // 3 written as 2.
    const QList<RoundTripCase> cases = {
        { "defaults", PracticeConfig::default_(),
            QStringLiteral(R"({"repeatPerWord":1,"includeZhAudio":true,"repeatGapSeconds":0,"speed":1,)"
                           R"("queueLoop":"queue","shuffle":false})") },
        { "every field changed",
            PracticeConfig { .repeatPerWord = 3,
                .includeZhAudio = false,
                .repeatGapSeconds = 1.5,
                .speed = 0.75,
                .queueLoop = QueueLoopMode::single,
                .shuffle = true },
            QStringLiteral(R"({"repeatPerWord":3,"includeZhAudio":false,"repeatGapSeconds":1.5,"speed":0.75,)"
                           R"("queueLoop":"single","shuffle":true})") },
        { "endless, loop off", PracticeConfig { .repeatPerWord = -1, .queueLoop = QueueLoopMode::off },
            QStringLiteral(R"({"repeatPerWord":-1,"includeZhAudio":true,"repeatGapSeconds":0,"speed":1,)"
                           R"("queueLoop":"off","shuffle":false})") },
        { "a sum of steps stored as its decimal",
            PracticeConfig { .repeatPerWord = 20, .repeatGapSeconds = 0.1 + 0.2, .speed = 1.1 },
            QStringLiteral(R"({"repeatPerWord":20,"includeZhAudio":true,"repeatGapSeconds":0.3,"speed":1.1,)"
                           R"("queueLoop":"queue","shuffle":false})") },
        { "out of range, stored inside it",
            PracticeConfig { .repeatPerWord = 0, .repeatGapSeconds = 12, .speed = 3, .shuffle = true },
            QStringLiteral(R"({"repeatPerWord":1,"includeZhAudio":true,"repeatGapSeconds":10,"speed":2,)"
                           R"("queueLoop":"queue","shuffle":true})") },
    };
    for (const RoundTripCase &c : cases) {
        TempSettings temp;
        {
            // The inner scope ends the first settings objects, and the sync puts the text into the
            // file before it is opened again.
            SettingsUserDefaults defaults { temp.settings() };
            ListeningSettings settings { defaults };
            settings.setConfig(c.config);
            temp.settings().sync();
        }
        const std::unique_ptr<QSettings> file = temp.reopen();
        EXPECT_EQ(file->value(ListeningSettings::configKey), QVariant(c.stored)) << c.name;
        SettingsUserDefaults reread { *file };
        const ListeningSettings fresh { reread };
        // Compared with the normalized config, because an input such as 0 repeats rightly comes
        // back as 1.
        EXPECT_EQ(fresh.config(), ListeningSettings::normalized(c.config)) << c.name;
        EXPECT_EQ(fresh.configValue(), ListeningConfig(fresh.config())) << c.name;
    }
}

TEST(ListeningSettingsTest, EachChangeNotifiesOnceAndAnEqualOneNeitherStoresNorNotifies)
{
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    ListeningSettings settings { defaults };
    // A second object over the same store, as another part of the app would hold.
    ListeningSettings other { defaults };
    // Watches only the first object, so the last count below proves that it hears of a change made
    // through the other one.
    QSignalSpy changes { &settings, &ListeningSettings::configChanged };

    settings.setConfig(PracticeConfig::default_());
    EXPECT_EQ(changes.count(), 1) << "nothing was stored: the defaults are stored";
    settings.setConfig(PracticeConfig::default_());
    EXPECT_EQ(changes.count(), 1) << "the stored text already says so";

    settings.setConfig(PracticeConfig { .speed = 1.5 });
    EXPECT_EQ(changes.count(), 2);
    // 1.51 moves to 1.5 on the grid of 0.05. Whether something changed is judged after that
    // correction, so nothing is stored or announced.
    settings.setConfig(PracticeConfig { .speed = 1.51 });
    EXPECT_EQ(changes.count(), 2) << "on the grid it is the same speed";
    EXPECT_EQ(settings.configValue().speed(), 1.5);

    other.setConfig(PracticeConfig { .queueLoop = QueueLoopMode::off, .shuffle = true });
    EXPECT_EQ(changes.count(), 3) << "a change through another object over the store";
    EXPECT_EQ(settings.configValue().queueLoop(), ListeningSettings::QueueLoop::off);
    EXPECT_TRUE(settings.configValue().shuffle());
}

TEST(ListeningSettingsTest, TheResumeWordIsStoredAsItsIdAndReadBackFromTheFile)
{
    TempSettings temp;
    {
        SettingsUserDefaults defaults { temp.settings() };
        ListeningSettings settings { defaults };
        EXPECT_EQ(settings.lastUnitId(), std::nullopt);
        settings.setLastUnitId(QStringLiteral("w7"));
        temp.settings().sync();
    }
    const std::unique_ptr<QSettings> file = temp.reopen();
    // The key is spelled out here instead of being taken from ListeningSettings. Renaming it would
    // lose the word users have stored, and this line would then fail.
    EXPECT_EQ(file->value(QStringLiteral("lexo.listening.lastUnitId")), QVariant(QStringLiteral("w7")));
    SettingsUserDefaults reread { *file };
    EXPECT_EQ(ListeningSettings(reread).lastUnitId(), QStringLiteral("w7"));
}

} // namespace
} // namespace lexo
