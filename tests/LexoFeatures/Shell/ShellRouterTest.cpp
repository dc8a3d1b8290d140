/*
 * Pins what the router keeps in step: the selected section, the practice drill, the path of
 * settings pages and a settings route still waiting to be taken. The drill is kept in the user
 * defaults and a new router starts from it, so the tests build routers over the same defaults to
 * see what was stored. Leaving the settings section empties the settings path, and writing a value
 * that is already set sends no signal. The last test ties the enum names QML uses to the raw
 * values behind them.
 */
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/TempFolder.h"

#include <QMetaEnum>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

class ShellRouterTest : public ::testing::Test {
protected:
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
};

// The stored text is neither trimmed nor case-folded: "spelling " with its trailing space,
// "Listening" and the unknown "dictation" fall back to typing, as do an empty and an absent value.
TEST_F(ShellRouterTest, StartsOnTheStoredDrillOnlyWhenItMatchesExactly)
{
    const struct {
        std::optional<QString> stored;
        PracticeMode expected;
    } cases[] = {
        { std::nullopt, PracticeMode::typing },
        { QStringLiteral(""), PracticeMode::typing },
        { QStringLiteral("listening"), PracticeMode::listening },
        { QStringLiteral("Listening"), PracticeMode::typing },
        { QStringLiteral("spelling "), PracticeMode::typing },
        { QStringLiteral("dictation"), PracticeMode::typing },
        { QStringLiteral("spelling"), PracticeMode::spelling },
    };
    for (const auto &c : cases) {
        // Absent and empty are separate cases, so the first removes the key; this also clears what
        // an earlier case left behind.
        if (c.stored)
            defaults.setValue(LexoSettingsKeys::practiceLastMode, *c.stored);
        else
            defaults.removeValue(LexoSettingsKeys::practiceLastMode);
        // Each case gets a new router, made after the write, so that the stored value is what it
        // starts from.
        AppRouter router(defaults);
        EXPECT_EQ(router.practiceMode(), c.expected) << c.stored.value_or(QStringLiteral("<absent>")).toStdString();
        EXPECT_EQ(router.selectedSidebar(), AppSidebar::capture);
        EXPECT_TRUE(router.settingsPath().isEmpty());
    }
}

TEST_F(ShellRouterTest, RememberesADifferentDrillOnceAndEqualWritesNotifyNothing)
{
    AppRouter router(defaults);
    // Attached after the router is built, so the counts cover just the calls below.
    QSignalSpy writes(&defaults.observer(), &UserDefaultsObserver::valueChanged);
    QSignalSpy modes(&router, &AppRouter::practiceModeChanged);
    QSignalSpy sections(&router, &AppRouter::selectedSidebarChanged);
    QSignalSpy pending(&router, &AppRouter::pendingSettingsRouteChanged);

    router.setPracticeMode(PracticeMode::spelling);
    router.setPracticeMode(PracticeMode::spelling);
    // A new router is already on capture, so this is an equal write.
    router.setSelectedSidebar(AppSidebar::capture);
    router.setPendingSettingsRoute(SettingsRoute::about);
    router.setPendingSettingsRoute(SettingsRoute::about);

    // Five calls make one write: the second spelling is equal to the first, and neither the
    // section nor the pending route is stored.
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(defaults.string(LexoSettingsKeys::practiceLastMode), QStringLiteral("spelling"));
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(sections.count(), 0);
    EXPECT_EQ(pending.count(), 1);
}

TEST_F(ShellRouterTest, LeavingSettingsEmptiesItsPathAndOnlyThen)
{
    AppRouter router(defaults);
    router.setSelectedSidebar(AppSidebar::settings);
    router.setSettingsPath({ SettingsRoute::pronunciation });
    QSignalSpy paths(&router, &AppRouter::settingsPathChanged);

    // Choosing settings again is not leaving it, so the open page stays on the path.
    router.setSelectedSidebar(AppSidebar::settings);
    EXPECT_EQ(router.settingsPath(), QList<SettingsRoute> { SettingsRoute::pronunciation });
    router.setSelectedSidebar(AppSidebar::library);
    EXPECT_TRUE(router.settingsPath().isEmpty());
    EXPECT_EQ(paths.count(), 1);
    router.setSelectedSidebar(AppSidebar::capture);
    // The path was already empty on the way from library to capture, so the count stays at 1.
    EXPECT_EQ(paths.count(), 1);

    // A page asked for from elsewhere: pending first, then the section, then the settings root takes it.
    router.openSettingsPage(AppRouter::SettingsPage::account);
    EXPECT_EQ(router.selectedSidebar(), AppSidebar::settings);
    // Consuming does two things at once: it clears the pending route and puts it on the path, here
    // as the path's one entry.
    router.consumePendingSettingsRoute();
    EXPECT_FALSE(router.pendingSettingsRoute());
    EXPECT_EQ(router.settingsPath(), QList<SettingsRoute> { SettingsRoute::account });
    router.openPractice(AppRouter::Drill::listening);
    // Opening a drill also leaves the settings section, so the path is emptied without a separate
    // call.
    EXPECT_TRUE(router.settingsPath().isEmpty());
    EXPECT_EQ(defaults.string(LexoSettingsKeys::practiceLastMode), QStringLiteral("listening"));
}

// QML reads and writes the section and the drill by the names of the router's enums; each name is
// the case's raw value, the drill's being what the user defaults keep.
TEST_F(ShellRouterTest, QmlNamesEverySectionAndDrillAsItsRawValue)
{
    AppRouter router(defaults);
    const QMetaEnum sections = QMetaEnum::fromType<AppRouter::Section>();
    // Equal counts, together with the lookup of each raw value below, leave no room for an extra
    // name in the enum that QML sees.
    ASSERT_EQ(sections.keyCount(), int(std::size(RawEnum<AppSidebar>::cases)));
    for (const auto &entry : RawEnum<AppSidebar>::cases) {
        const AppSidebar section = entry.first;
        const QString name = rawValue(section);
        SCOPED_TRACE(name.toStdString());
        // The flag is what tells an unknown name apart from a valid value.
        bool known = false;
        const int value = sections.keyToValue(name.toLatin1().constData(), &known);
        ASSERT_TRUE(known);
        // Goes through the property system by name, as QML does. setProperty returns true when the
        // property is declared and accepts the type, so a renamed property fails here.
        ASSERT_TRUE(router.setProperty("selectedSidebar", QVariant::fromValue(AppRouter::Section(value))));
        EXPECT_EQ(router.selectedSidebar(), section);
        EXPECT_EQ(QString::fromLatin1(sections.valueToKey(router.property("selectedSidebar").toInt())), name);
        EXPECT_EQ(router.sectionName(AppRouter::Section(value)), name);
    }

    const QMetaEnum drills = QMetaEnum::fromType<AppRouter::Drill>();
    ASSERT_EQ(drills.keyCount(), int(allPracticeModes.size()));
    // Typing last: the router starts on it, and only a change is stored.
    for (const PracticeMode mode : { PracticeMode::listening, PracticeMode::spelling, PracticeMode::typing }) {
        const QString name = rawValue(mode);
        SCOPED_TRACE(name.toStdString());
        bool known = false;
        const int value = drills.keyToValue(name.toLatin1().constData(), &known);
        ASSERT_TRUE(known);
        router.openPractice(AppRouter::Drill(value));
        EXPECT_EQ(router.selectedSidebar(), AppSidebar::practice);
        EXPECT_EQ(router.practiceMode(), mode);
        EXPECT_EQ(defaults.string(LexoSettingsKeys::practiceLastMode), name);
        EXPECT_EQ(QString::fromLatin1(drills.valueToKey(router.property("practiceMode").toInt())), name);
        // A second router over the same defaults starts on the drill just opened, which shows that
        // the stored text can be read back and not just written.
        EXPECT_EQ(AppRouter(defaults).practiceDrill(), AppRouter::Drill(value)) << "read back from the defaults";
    }
}

} // namespace
} // namespace lexo
