/*
 * Checks what the app's launch tasks do from the first auth state to sign-out: which services are
 * called, in what order and for which user, in the global and the China edition. The fakes write
 * their calls to one shared log, so order across services can be compared, while the fake sync
 * engine keeps its own counts. A test starts the tasks or one of their coroutines, pushes auth
 * states or sync events into the fakes, and calls settle so that pending work runs before the log
 * is read. Several tests clear the log midway, so their expectations cover just what follows.
 */
#include "LexoFeatures/Shell/AppLaunchTasks.h"
#include "LexoFeatures/Shell/ShellLaunchFakes.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeIdentitySession.h"
#include "support/fakes/FakeSyncEngine.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

VocabularyEvent launchEvent(VocabularyEvent::EventType type)
{
    VocabularyEvent event;
    event.type = type;
    event.userId = QStringLiteral("u1");
    return event;
}

// The order of the members matters: log comes first because the fakes are built on it, and tasks
// comes last so that it is destroyed before the services it was given.
class AppLaunchTasksTest : public ::testing::Test {
protected:
    ShellCallLog log;
    FakeIdentitySession auth { LexoAuthState::unknown() };
    FakeBootstrapper bootstrapper { log };
    FakeUserSync userSync { log };
    FakeSettingsSync settings { log };
    FakeLibraryLaunch library { log };
    FakeCaptureLaunch capture { log };
    FakeSyncEngine engine;
    TempSettings storedSettings;
    SettingsUserDefaults defaults { storedSettings.settings() };
    std::unique_ptr<AppLaunchTasks> tasks
        = std::make_unique<AppLaunchTasks>(settings, library, capture, engine, defaults);

    // Starts the edition's tasks over `session`, which then brings the process's first user.
    void launchWithFirstUser(AppLaunchTasks &launch, FakeIdentitySession &session, bool china)
    {
        if (china)
            launch.startChina(session);
        else
            launch.startGlobal(session, bootstrapper, userSync);
        // The session starts as unknown, so this is the first state with a user, and uid-1 counts
        // as the first user of the process.
        session.setState(LexoAuthState::anonymous(QStringLiteral("uid-1")));
        settle();
    }
};

TEST_F(AppLaunchTasksTest, AGlobalFirstLaunchRegistersLoadsHydratesAndStartsLiveSyncOnce)
{
    tasks->startGlobal(auth, bootstrapper, userSync);
    settle();
    auth.setState(LexoAuthState::anonymous(QStringLiteral("anon-1")));
    settle();

    // The launch task: bootstrap, sync-user, hydrate, then live sync, observers and the event loop.
    const QStringList launch { QStringLiteral("auth.bootstrap"), QStringLiteral("user.syncUser"),
        QStringLiteral("settings.hydrate"), QStringLiteral("library.startLiveSync"),
        QStringLiteral("capture.startSyncObservers") };
    // The launch and the user loop write to the same log side by side. Keeping the first entry of
    // each launch call filters the loop's calls out: user.syncUser is logged twice but kept once,
    // so the five names can be compared in order.
    QStringList launchCalls;
    for (const QString &call : log.calls) {
        if (launch.contains(call) && !launchCalls.contains(call))
            launchCalls.append(call);
    }
    EXPECT_EQ(launchCalls, launch) << log.calls.join(u", ").toStdString();
    // The loop: sync-user then a forced group load for the new uid.
    EXPECT_EQ(log.count(QStringLiteral("user.syncUser")), 2);
    EXPECT_EQ(log.count(QStringLiteral("library.loadGroups(force)")), 1);
    // Taking the last user.syncUser shows that both registrations come before the group load.
    EXPECT_LT(log.calls.lastIndexOf(QStringLiteral("user.syncUser")),
        log.calls.indexOf(QStringLiteral("library.loadGroups(force)")));
    EXPECT_EQ(log.count(QStringLiteral("library.startLiveSync")), 1);
    EXPECT_EQ(engine.subscriberCount(), 1); // the event loop
    EXPECT_EQ(tasks->lastUid(), QStringLiteral("anon-1"));
}

TEST_F(AppLaunchTasksTest, ARepeatedOrKeptUidDoesNothingAndANewOneRegistersAgain)
{
    tasks->startGlobal(auth, bootstrapper, userSync);
    auth.setState(LexoAuthState::anonymous(QStringLiteral("anon-1")));
    settle();
    log.calls.clear();

    // syncs is what a step adds to the totals. The kept uid, the sign-up under the same uid and
    // the sign-out add nothing, so the expected count stays 0 until anon-2 raises it to 1.
    const struct {
        LexoAuthState state;
        int syncs;
    } steps[] = {
        { LexoAuthState::anonymous(QStringLiteral("anon-1")), 0 },
        { LexoAuthState::signedIn(QStringLiteral("anon-1"), QStringLiteral("a@b.c")), 0 },
        { LexoAuthState::signedOut(), 0 },
        { LexoAuthState::anonymous(QStringLiteral("anon-2")), 1 },
    };
    int expected = 0;
    for (const auto &step : steps) {
        auth.setState(step.state);
        settle();
        expected += step.syncs;
        EXPECT_EQ(log.count(QStringLiteral("user.syncUser")), expected);
        // The forced group load comes once with each registration, so both counts share one total.
        EXPECT_EQ(log.count(QStringLiteral("library.loadGroups(force)")), expected);
    }
}

// Runs the user loop alone, without the launch session, so the log holds just the loop's own
// calls. The loop waits for further auth states and is therefore started without being awaited.
TEST_F(AppLaunchTasksTest, AnotherUserBringsItsSettingsAndTurnsNextToItsGroups)
{
    (void)tasks->userSyncLoop(auth, userSync);
    auth.setState(LexoAuthState::anonymous(QStringLiteral("anon-1")));
    settle();
    // The first user of the process: its turns and settings come with the launch itself.
    EXPECT_EQ(log.count(QStringLiteral("capture.restoreTimeline(50)")), 0);
    EXPECT_EQ(log.count(QStringLiteral("settings.hydrate")), 0);
    log.calls.clear();

    auth.setState(LexoAuthState::signedIn(QStringLiteral("user-2"), QStringLiteral("a@b.c")));
    settle();
    // The ".done" entries mark when a coroutine finishes, which can fall between other calls. They
    // are taken out so that the list compares the order in which the calls were started.
    log.calls.removeAll(QStringLiteral("library.loadGroups.done"));
    log.calls.removeAll(QStringLiteral("capture.restoreTimeline.done"));
    EXPECT_EQ(log.calls,
        (QStringList { QStringLiteral("user.syncUser"), QStringLiteral("library.loadGroups(force)"),
            QStringLiteral("settings.hydrate"), QStringLiteral("capture.resetForSignOut"),
            QStringLiteral("capture.restoreTimeline(50)") }));
}

TEST_F(AppLaunchTasksTest, AFailedSyncUserLogsOnceKeepsTheUidAndLoadsNoGroups)
{
    // This local hides the fixture's member of the same name for the rest of the test; here
    // capture means the recorded log messages.
    LogCapture capture;
    userSync.fails = true;
    tasks->userSyncLoop(auth, userSync);
    auth.setState(LexoAuthState::anonymous(QStringLiteral("anon-9")));
    settle();
    // The same uid comes again after the failure. It was kept in lastUid, so there is no second
    // attempt, and the counts below stay at one message and one call.
    auth.setState(LexoAuthState::signedIn(QStringLiteral("anon-9")));
    settle();

    EXPECT_EQ(capture.count(QStringLiteral("sync-user failed · uid="), QStringLiteral("lexo.auth")), 1);
    EXPECT_FALSE(capture.contains(QStringLiteral("anon-9"))); // the uid is private
    EXPECT_EQ(log.count(QStringLiteral("user.syncUser")), 1);
    EXPECT_EQ(log.count(QStringLiteral("library.loadGroups(force)")), 0);
    EXPECT_EQ(tasks->lastUid(), QStringLiteral("anon-9"));
}

TEST_F(AppLaunchTasksTest, AFailedBootstrapSkipsSyncAndHydrateButStillStartsLiveSync)
{
    bootstrapper.fails = true;
    // Awaiting the session returns even though the event loop goes on listening, as the one
    // subscriber below shows; the loop runs on its own.
    await(tasks->launchSessionTask(bootstrapper, userSync));
    EXPECT_EQ(log.calls,
        (QStringList { QStringLiteral("auth.bootstrap"), QStringLiteral("library.startLiveSync"),
            QStringLiteral("capture.startSyncObservers") }));
    EXPECT_EQ(engine.subscriberCount(), 1);
}

TEST_F(AppLaunchTasksTest, ChinaHydratesThenLoadsPerNewUidAndStartsLiveSyncOnce)
{
    // This edition registers no user, so the launch itself waits for the first uid: cn-1 gives
    // hydrate, group load, live sync and observers. The next state keeps cn-1 and adds nothing.
    // cn-2 then brings a hydrate and a group load, and resets and restores the turns, but does not
    // start live sync or the observers a second time.
    tasks->startChina(auth);
    settle();
    EXPECT_TRUE(log.calls.isEmpty()); // unknown: nothing
    auth.setState(LexoAuthState::anonymous(QStringLiteral("cn-1")));
    settle();
    auth.setState(LexoAuthState::signedIn(QStringLiteral("cn-1"), std::nullopt, QStringLiteral("159****1111")));
    settle();
    auth.setState(LexoAuthState::signedIn(QStringLiteral("cn-2")));
    settle();

    log.calls.removeAll(QStringLiteral("library.loadGroups.done"));
    log.calls.removeAll(QStringLiteral("capture.restoreTimeline.done"));
    // The second user's turns replace the first's.
    EXPECT_EQ(log.calls,
        (QStringList { QStringLiteral("settings.hydrate"), QStringLiteral("library.loadGroups(force)"),
            QStringLiteral("library.startLiveSync"), QStringLiteral("capture.startSyncObservers"),
            QStringLiteral("settings.hydrate"), QStringLiteral("library.loadGroups(force)"),
            QStringLiteral("capture.resetForSignOut"), QStringLiteral("capture.restoreTimeline(50)") }));
    EXPECT_EQ(engine.subscriberCount(), 1);
    EXPECT_EQ(log.count(QStringLiteral("user.syncUser")), 0); // no sync-user in this edition
}

// The live stream keeps the identity it was opened with: once live sync runs, a user other than the
// one before closes it and opens it again, a signed-out state closes it until the next user (the
// same one again included), and the same user (a sign-up keeps the uid) leaves it as it is.
TEST_F(AppLaunchTasksTest, TheLiveStreamIsOpenedAgainForEachNewUserAndClosedWhileNoneIsSignedIn)
{
    // stops and starts are running totals since the launch, not changes per step. The switch to
    // uid-2 gives 1 and 1, and the sign-out gives 2 and 1. uid-3 then gives 3 and 2, because a new
    // user calls stop before start even when the stream is already closed.
    const struct {
        LexoAuthState state;
        int stops;
        int starts;
    } steps[] = {
        { LexoAuthState::signedIn(QStringLiteral("uid-1"), QStringLiteral("a@b.c")), 0, 0 },
        { LexoAuthState::signedIn(QStringLiteral("uid-2"), QStringLiteral("d@e.f")), 1, 1 },
        { LexoAuthState::signedOut(), 2, 1 },
        { LexoAuthState::anonymous(QStringLiteral("uid-3")), 3, 2 },
        { LexoAuthState::signedOut(), 4, 2 },
        { LexoAuthState::signedIn(QStringLiteral("uid-3"), QStringLiteral("g@h.i")), 5, 3 },
        { LexoAuthState::signedIn(QStringLiteral("uid-2"), QStringLiteral("d@e.f")), 6, 4 },
    };
    for (const bool china : { false, true }) {
        SCOPED_TRACE(china ? "china" : "global");
        // The session, engine and tasks are new for each edition, so the stop count starts at zero
        // and uid-1 is a first user again.
        FakeIdentitySession session { LexoAuthState::unknown() };
        FakeSyncEngine liveSync;
        AppLaunchTasks launch(settings, library, capture, liveSync, defaults);
        launchWithFirstUser(launch, session, china);
        ASSERT_TRUE(launch.isLiveSyncStarted());
        ASSERT_EQ(liveSync.stops, 0);
        // Starts made during the launch itself are subtracted below, so the table counts just the
        // restarts.
        const int launchStarts = liveSync.starts;
        for (const auto &step : steps) {
            session.setState(step.state);
            settle();
            EXPECT_EQ(liveSync.stops, step.stops) << step.state.uid().value_or(QStringLiteral("-")).toStdString();
            EXPECT_EQ(liveSync.starts - launchStarts, step.starts)
                << step.state.uid().value_or(QStringLiteral("-")).toStdString();
            // The engine runs when a user is present and a restart has happened. The first row
            // therefore expects false although uid-1 is signed in, since its starts is still 0.
            EXPECT_EQ(liveSync.running, step.state.hasUser() && step.starts > 0);
        }
    }
}

// The group saves went to last belongs to its user: a user other than the one before forgets it
// before that user's settings come (they bring its own); the first user of the process and the same
// user again (a sign-up keeps the uid) keep it.
TEST_F(AppLaunchTasksTest, AnotherUserForgetsTheGroupSavesWentToLastBeforeItsSettingsCome)
{
    for (const bool china : { false, true }) {
        SCOPED_TRACE(china ? "china" : "global");
        FakeIdentitySession session { LexoAuthState::unknown() };
        AppLaunchTasks launch(settings, library, capture, engine, defaults);
        // Context object of the connection: it is destroyed at the end of the pass and disconnects
        // the lambda. Otherwise the second edition would log each removal twice and the count of 1
        // below would fail.
        QObject forgetting;
        QObject::connect(
            &defaults.observer(), &UserDefaultsObserver::valueChanged, &forgetting, [this](const QString &key) {
                // The signal also comes for the setValue below. Testing that the key is gone lets
                // just its removal into the log.
                if (key == LexoSettingsKeys::captureLastUsedGroupID && !defaults.contains(key))
                    log.calls.append(QStringLiteral("defaults.forgetSaveGroup"));
            });
        defaults.setValue(LexoSettingsKeys::captureLastUsedGroupID, QStringLiteral("g-1"));
        launchWithFirstUser(launch, session, china);
        // A sign-up under the same uid, which has to leave the group alone.
        session.setState(LexoAuthState::signedIn(QStringLiteral("uid-1"), QStringLiteral("a@b.c")));
        settle();
        EXPECT_EQ(defaults.string(LexoSettingsKeys::captureLastUsedGroupID), QStringLiteral("g-1"));
        // Drops the first user's calls, so that the settings.hydrate looked up below is the one of
        // uid-2.
        log.calls.clear();

        session.setState(LexoAuthState::signedIn(QStringLiteral("uid-2"), QStringLiteral("d@e.f")));
        settle();
        EXPECT_FALSE(defaults.contains(LexoSettingsKeys::captureLastUsedGroupID));
        ASSERT_EQ(log.count(QStringLiteral("defaults.forgetSaveGroup")), 1);
        // indexOf gives -1 for a missing entry. The count above rules that out for the left side,
        // and a missing hydrate makes the comparison fail.
        EXPECT_LT(log.calls.indexOf(QStringLiteral("defaults.forgetSaveGroup")),
            log.calls.indexOf(QStringLiteral("settings.hydrate")))
            << log.calls.join(u", ").toStdString();
    }
}

TEST_F(AppLaunchTasksTest, OnlyASettingsChangeOfAnotherDevicePullsSettingsAgain)
{
    await(tasks->launchSessionTask(bootstrapper, userSync));
    settle();
    // The launch session hydrates once itself, and that call must not be counted with the events.
    log.calls.clear();
    engine.deliver(launchEvent(VocabularyEvent::EventType::wordCreated));
    // Of the three events this one leads to a hydrate; the word and library events around it leave
    // the log empty.
    engine.deliver(launchEvent(VocabularyEvent::EventType::settingsChanged));
    engine.deliver(launchEvent(VocabularyEvent::EventType::libraryChanged));
    settle();
    EXPECT_EQ(log.calls, QStringList { QStringLiteral("settings.hydrate") });
}

TEST_F(AppLaunchTasksTest, DestroyingTheTasksClosesTheirStreams)
{
    tasks->startGlobal(auth, bootstrapper, userSync);
    settle();
    ASSERT_EQ(auth.subscriberCount(), 1);
    ASSERT_EQ(engine.subscriberCount(), 1);
    tasks.reset();
    // Closing the streams may take a turn of the event loop, so the subscriber counts are read
    // after settling.
    settle();
    EXPECT_EQ(auth.subscriberCount(), 0);
    EXPECT_EQ(engine.subscriberCount(), 0);
    auth.setState(LexoAuthState::anonymous(QStringLiteral("late")));
    engine.deliver(launchEvent(VocabularyEvent::EventType::settingsChanged));
    log.calls.clear();
    settle();
    EXPECT_TRUE(log.calls.isEmpty());
}

TEST_F(AppLaunchTasksTest, SignOutCleanupResetsInOrderSkipsAMissingCacheAndForgetsTheProfile)
{
    FakeResetting archive(log, QStringLiteral("archive"));
    FakeResetting detail(log, QStringLiteral("detail"));
    const struct {
        SignOutResetting *detailCache;
        QStringList calls;
    } cases[] = {
        { &detail,
            { QStringLiteral("library.reset"), QStringLiteral("capture.resetForSignOut"),
                QStringLiteral("archive.reset"), QStringLiteral("detail.reset") } },
        { nullptr,
            { QStringLiteral("library.reset"), QStringLiteral("capture.resetForSignOut"),
                QStringLiteral("archive.reset") } },
    };
    for (const auto &c : cases) {
        log.calls.clear();
        // Set again for each case, since the clean-up of the case before has removed the profile
        // keys.
        defaults.setValue(LexoSettingsKeys::nickname, QStringLiteral("书虫"));
        defaults.setValue(LexoSettingsKeys::avatarId, QStringLiteral("bottts-07"));
        defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
        // The resets are expected in the order of this list, with the detail cache last when there
        // is one.
        QList<SignOutResetting *> parts { &library, &capture, &archive };
        if (c.detailCache)
            parts.append(c.detailCache);
        await(AppLaunchTasks::signedOutCleanup(parts, defaults));
        EXPECT_EQ(log.calls, c.calls);
        // The next user sees none of the last one's profile; device settings stay.
        EXPECT_FALSE(defaults.contains(LexoSettingsKeys::nickname));
        EXPECT_FALSE(defaults.contains(LexoSettingsKeys::avatarId));
        EXPECT_TRUE(defaults.boolValue(LexoSettingsKeys::onboardingCompleted));
    }
}

// The group saves went to last is the old account's: the next account's saves must not go there.
// Device settings stay.
TEST_F(AppLaunchTasksTest, SignOutCleanupForgetsTheGroupSavesWentToLast)
{
    // Two rounds with different groups, g-old-0 and g-old-1, show that a later sign-out forgets
    // the group just as the first one does.
    for (int signOut = 0; signOut < 2; ++signOut) {
        defaults.setValue(LexoSettingsKeys::captureLastUsedGroupID, QStringLiteral("g-old-%1").arg(signOut));
        defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
        // Library is the sole part here, so forgetting the group does not depend on the capture,
        // archive or detail parts being in the list.
        await(AppLaunchTasks::signedOutCleanup({ &library }, defaults));
        EXPECT_FALSE(defaults.contains(LexoSettingsKeys::captureLastUsedGroupID));
        EXPECT_TRUE(defaults.boolValue(LexoSettingsKeys::onboardingCompleted));
    }
}

} // namespace
} // namespace lexo
