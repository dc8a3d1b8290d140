/*
 * Checks which English and Chinese voice ids come back for stored accent and gender settings, with
 * temporary settings created afresh for each table row so that no value carries over to the next.
 */
#include "LexoServices/audio/ListeningVoices.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(ListeningVoices, FollowTheStoredAccentAndGender)
{
    struct Case {
        std::optional<QString> accent;
        std::optional<QString> gender;
        QString english;
        QString chinese;
    };
    // The last row stores an unlisted accent and an upper-case gender, yet expects the same ids as
    // the row that stores nothing: gender is matched by case, and unknown values fall back to the
    // defaults.
    const Case cases[] = {
        { std::nullopt, std::nullopt, "en-US-Neural2-C", "cmn-CN-Wavenet-A" },
        { QStringLiteral("en-GB"), QStringLiteral("male"), "en-GB-Neural2-B", "cmn-CN-Wavenet-B" },
        { QStringLiteral("en-AU"), QStringLiteral("female"), "en-AU-Neural2-A", "cmn-CN-Wavenet-A" },
        { QStringLiteral("xx"), QStringLiteral("MALE"), "en-US-Neural2-C", "cmn-CN-Wavenet-A" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.english.toStdString());
        test::TempSettings temp;
        SettingsUserDefaults defaults(temp.settings());
        if (c.accent)
            defaults.setValue(LexoSettingsKeys::audioAccent, *c.accent);
        if (c.gender)
            defaults.setValue(LexoSettingsKeys::audioGender, *c.gender);
        EXPECT_EQ(ListeningVoices::englishVoiceId(defaults), c.english);
        EXPECT_EQ(ListeningVoices::chineseVoiceId(defaults), c.chinese);
    }
}

} // namespace
} // namespace lexo
