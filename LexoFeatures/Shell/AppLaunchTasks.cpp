/*
 * Runs the start-up and account-change work as coroutines that share this object's members. Either
 * the global or the China loop takes users from nextUser(), brings in their data and points the
 * event stream at them, while appEventLoop() runs beside it once startLiveSync() has been reached.
 * Two flags guard the stream, so nothing here stops or restarts it before live sync has started.
 * The object may be gone after an await, so the member coroutines hold a QPointer and check it
 * before they use a member again.
 */
#include "LexoFeatures/Shell/AppLaunchTasks.h"

#include "LexoFeatures/Capture/CaptureLaunching.h"
#include "LexoFeatures/Library/LibraryLaunching.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/account/AudioSettingsSyncing.h"
#include "LexoServices/account/SignOutResetting.h"
#include "LexoServices/identity/IdentitySessioning.h"
#include "LexoServices/identity/SessionBootstrapping.h"
#include "LexoServices/identity/UserSyncService.h"
#include "LexoServices/sync/SyncEngining.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QPointer>

namespace lexo {

namespace {

// The turns a new user's timeline shows at once, as at launch.
constexpr qint64 launchRestoreLimit = 50;

} // namespace

AppLaunchTasks::AppLaunchTasks(AudioSettingsSyncing &settingsSync, LibraryLaunching &library, CaptureLaunching &capture,
    SyncEngining &syncEngine, UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_settingsSync(settingsSync)
    , m_library(library)
    , m_capture(capture)
    , m_syncEngine(syncEngine)
    , m_defaults(defaults)
{
}

AppLaunchTasks::~AppLaunchTasks() = default;

// Both tasks run side by side, so the loop may meet a user before live sync is up;
// followUserWithLiveSync() then does nothing, and launchSessionTask() starts live sync later. The
// references are used across awaits and must outlive both tasks.
void AppLaunchTasks::startGlobal(IdentitySessioning &auth, SessionBootstrapping &bootstrapper, UserSyncing &userSync)
{
    (void)launchSessionTask(bootstrapper, userSync);
    (void)userSyncLoop(auth, userSync);
}

void AppLaunchTasks::startChina(IdentitySessioning &auth)
{
    (void)cnSessionLoop(auth);
}

QCoro::Task<> AppLaunchTasks::launchSessionTask(SessionBootstrapping &bootstrapper, UserSyncing &userSync)
{
    const QPointer<AppLaunchTasks> self(this);
    bool bootstrapped = false;
    try {
        QCoro::Task<> bootstrapping = bootstrapper.bootstrap();
        co_await std::move(bootstrapping);
        bootstrapped = true;
    } catch (...) {
        // The session stays anonymous-less; live sync still starts below.
    }
    if (!self)
        co_return;
    // Without a session there is no user to register and no account settings to pull, so a failed
    // bootstrap goes straight to live sync.
    if (bootstrapped) {
        try {
            QCoro::Task<> syncing = userSync.syncUser();
            co_await std::move(syncing);
        } catch (...) {
            // The loop registers the user again on its own; nothing to show here.
        }
        if (!self)
            co_return;
        QCoro::Task<> hydrating = m_settingsSync.hydrate();
        co_await std::move(hydrating);
        if (!self)
            co_return;
    }
    startLiveSync();
}

QCoro::Task<> AppLaunchTasks::userSyncLoop(IdentitySessioning &auth, UserSyncing &userSync)
{
    const QPointer<AppLaunchTasks> self(this);
    // Both session loops fill this one stream and nextUser() reads from it, so an object runs one
    // of them, not both.
    m_userChanges.emplace(auth.userChanges());
    for (;;) {
        QCoro::Task<std::optional<UserChange>> reading = nextUser();
        const std::optional<UserChange> change = co_await std::move(reading);
        if (!change)
            co_return;
        // The same user needs no new registration or reload. Passing false reopens the event
        // stream if it was closed and leaves an open one alone.
        if (change->isSameUserAgain()) {
            followUserWithLiveSync(false);
            continue;
        }
        const QString uid = *change->uid();
        try {
            QCoro::Task<> syncing = userSync.syncUser();
            co_await std::move(syncing);
            if (!self)
                co_return;
            // The groups load only after the user is registered; a throw from syncUser() skips
            // them, but the steps below the handler still run for this user.
            QCoro::Task<> loading = m_library.loadGroups(true);
            co_await std::move(loading);
        } catch (const std::exception &error) {
            LexoLog::error(
                LexoLog::auth(), u"sync-user failed · uid=%{private}s · %{public}s", { uid, errorDescription(error) });
        }
        if (!self)
            co_return;
        const bool switched = change->isAnotherUser();
        m_lastUid = uid;
        followUserWithLiveSync(switched);
        // The saved group is dropped before reloadForNewUser() pulls the settings, since removing
        // it afterwards would also wipe a group those settings had just brought.
        if (switched) {
            forgetPreviousUsersSaveGroup();
            QCoro::Task<> reloading = reloadForNewUser(true);
            co_await std::move(reloading);
            if (!self)
                co_return;
        }
    }
}

QCoro::Task<> AppLaunchTasks::reloadForNewUser(bool pullSettings)
{
    const QPointer<AppLaunchTasks> self(this);
    if (pullSettings) {
        QCoro::Task<> hydrating = m_settingsSync.hydrate();
        co_await std::move(hydrating);
        if (!self)
            co_return;
    }
    // The reset is awaited before the restore begins; the other way round it would clear the turns
    // just brought in for the new user.
    QCoro::Task<> resetting = m_capture.resetForSignOut();
    co_await std::move(resetting);
    if (!self)
        co_return;
    QCoro::Task<> restoring = m_capture.ensureTimelineRestored(launchRestoreLimit);
    co_await std::move(restoring);
}

void AppLaunchTasks::forgetPreviousUsersSaveGroup()
{
    m_defaults.removeValue(LexoSettingsKeys::captureLastUsedGroupID);
}

QCoro::Task<> AppLaunchTasks::cnSessionLoop(IdentitySessioning &auth)
{
    m_userChanges.emplace(auth.userChanges());
    const QPointer<AppLaunchTasks> self(this);
    for (;;) {
        QCoro::Task<std::optional<UserChange>> reading = nextUser();
        const std::optional<UserChange> change = co_await std::move(reading);
        if (!change)
            co_return;
        const bool switched = change->isAnotherUser();
        if (!change->isSameUserAgain()) {
            if (switched)
                forgetPreviousUsersSaveGroup();
            // Settings and groups are pulled for a first user as well as for a switched one, which
            // is why reloadForNewUser() is later called with false: a second pull would repeat
            // this one.
            QCoro::Task<> hydrating = m_settingsSync.hydrate();
            co_await std::move(hydrating);
            if (!self)
                co_return;
            QCoro::Task<> loading = m_library.loadGroups(true);
            co_await std::move(loading);
            if (!self)
                co_return;
            // The sign-out clean-up empties the timeline before a new session is asked for: since
            // then the timeline holds only what this session brought (a turn translated while the
            // groups loaded, one still streaming), which stays.
            const bool previousUsersTurnsGone = m_capture.accountEpoch() != m_turnsInPlaceEpoch;
            m_lastUid = change->uid();
            // With epoch 3 recorded, a reading of 4 means the timeline was already cleared, so the
            // last turns are restored without a reset. A reading still at 3 means the previous
            // user's turns are in place and must be reset first.
            if (switched && previousUsersTurnsGone) {
                QCoro::Task<> restoring = m_capture.ensureTimelineRestored(launchRestoreLimit);
                co_await std::move(restoring);
                if (!self)
                    co_return;
            } else if (switched) {
                QCoro::Task<> reloading = reloadForNewUser(false);
                co_await std::move(reloading);
                if (!self)
                    co_return;
            }
            // Read again after the reload, so that an epoch moved by the reset in
            // reloadForNewUser() is not mistaken for a sign-out clean-up when the next user
            // arrives.
            m_turnsInPlaceEpoch = m_capture.accountEpoch();
        }
        // Starting comes first because followUserWithLiveSync() returns early until live sync has
        // started. For later users this call does nothing.
        startLiveSync();
        followUserWithLiveSync(switched);
    }
}

QCoro::Task<std::optional<UserChange>> AppLaunchTasks::nextUser()
{
    const QPointer<AppLaunchTasks> self(this);
    for (;;) {
        QCoro::Task<std::optional<UserChange>> reading = m_userChanges->next();
        std::optional<UserChange> change = co_await std::move(reading);
        // The test for a vanished object comes before the loop goes round, because the next pass
        // reads m_userChanges. Changes without a user are handled here and never reach the
        // callers.
        if (!change || !self)
            co_return std::nullopt;
        if (change->user)
            co_return change;
        if (change->endsSession())
            closeLiveSyncStream();
    }
}

void AppLaunchTasks::startLiveSync()
{
    // Runs once per object: a second pass would start another appEventLoop() and replace the
    // stream the first one is reading.
    if (m_liveSyncStarted)
        return;
    m_liveSyncStarted = true;
    m_library.startLiveSync();
    m_capture.startSyncObservers();
    (void)appEventLoop();
}

void AppLaunchTasks::closeLiveSyncStream()
{
    // Before live sync starts there is no stream to close, and the closed flag stays false; a
    // repeated end of session does not stop the engine twice.
    if (!m_liveSyncStarted || m_liveSyncStreamClosed)
        return;
    m_liveSyncStreamClosed = true;
    m_syncEngine.stop();
}

void AppLaunchTasks::followUserWithLiveSync(bool switched)
{
    // An open stream is left alone for the same user, and is restarted for a switched user or
    // after a close.
    if (!m_liveSyncStarted || !(switched || m_liveSyncStreamClosed))
        return;
    // A connection opened now carries the user of now; its subscribers refresh once it is up, which
    // covers what changed while no stream was this user's.
    m_liveSyncStreamClosed = false;
    // Stopping first drops a connection that still carries the previous user. After a close the
    // engine is already stopped, so stop() can be called twice in a row.
    m_syncEngine.stop();
    m_syncEngine.start();
}

QCoro::Task<> AppLaunchTasks::appEventLoop()
{
    const QPointer<AppLaunchTasks> self(this);
    m_events.emplace(m_syncEngine.events());
    for (;;) {
        QCoro::Task<std::optional<VocabularyEvent>> reading = m_events->next();
        const std::optional<VocabularyEvent> event = co_await std::move(reading);
        if (!event || !self)
            co_return;
        if (event->type != VocabularyEvent::EventType::settingsChanged)
            continue;
        // The next event is read only once this pull has finished, so the pulls of this loop never
        // overlap, and the signal follows a completed one.
        QCoro::Task<> hydrating = m_settingsSync.hydrate();
        co_await std::move(hydrating);
        if (!self)
            co_return;
        Q_EMIT settingsRehydrated();
    }
}

// Uses no member, so it can outlive any AppLaunchTasks; the parts and the defaults must live until
// it ends. Each pointer is dereferenced unchecked, so a null from AppScreen::builtSignOutPart()
// has to be left out of the list.
QCoro::Task<> AppLaunchTasks::signedOutCleanup(QList<SignOutResetting *> parts, UserDefaults &defaults)
{
    for (SignOutResetting *part : parts) {
        QCoro::Task<> resetting = part->resetForSignOut();
        co_await std::move(resetting);
    }
    defaults.removeValue(LexoSettingsKeys::nickname);
    defaults.removeValue(LexoSettingsKeys::avatarId);
    defaults.removeValue(LexoSettingsKeys::captureLastUsedGroupID);
}

} // namespace lexo
