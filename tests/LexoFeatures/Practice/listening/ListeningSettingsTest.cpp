#include "LexoFeatures/Practice/listening/ListeningSettings.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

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
    const QString valid = QStringLiteral(R"({"repeatPerWord":%1,"includeZhAudio":true,"repeatGapSeconds":%2,)"
                                         R"("speed":%3,"queueLoop":"queue","shuffle":false})");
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
        TempSettings temp;
        SettingsUserDefaults defaults { temp.settings() };
        if (c.stored.isValid())
            defaults.setValue(ListeningSettings::configKey, c.stored);
        EXPECT_EQ(ListeningSettings::load(defaults), c.expected) << c.name;
        if (c.stored.isValid()) {
            EXPECT_EQ(defaults.value(ListeningSettings::configKey), c.stored) << c.name << ": left as stored";
        }
    }
}

TEST(ListeningSettingsTest, AnUnreadableSettingIsLoggedAndReadAsTheDefault)
{
    LogCapture log;
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    defaults.setValue(ListeningSettings::configKey, QStringLiteral("[1,2"));
    EXPECT_EQ(ListeningSettings::load(defaults), PracticeConfig::default_());
    EXPECT_EQ(log.count(QStringLiteral("Listening settings unreadable")), 1);
}

TEST(ListeningSettingsTest, NotANumberBecomesTheDefault)
{
    PracticeConfig config;
    config.repeatGapSeconds = std::nan("");
    config.speed = std::nan("");
    EXPECT_EQ(ListeningSettings::normalized(config), PracticeConfig::default_());
}

} // namespace
} // namespace lexo
