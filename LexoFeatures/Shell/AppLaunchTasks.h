#pragma once

#include "LexoServices/identity/UserChange.h"
#include "LexoServices/streams/AsyncStream.h"
#include "LexoServices/sync/VocabularyEvent.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace lexo {

class AudioSettingsSyncing;
class CaptureLaunching;
class IdentitySessioning;
class LibraryLaunching;
class SessionBootstrapping;
class SignOutResetting;
class SyncEngining;
class UserDefaults;
class UserSyncing;

// The process's launch tasks: bring the user, the account settings and live sync up, register every
// new user (global) or reload for every new user (China), keep the live event stream on the user of
// the moment, and pull settings again when another device changed them. They run while this object
// lives; destroying it closes their streams, and a task that resumes afterwards touches nothing.
class AppLaunchTasks final : public QObject {
    Q_OBJECT

public:
    AppLaunchTasks(AudioSettingsSyncing &settingsSync, LibraryLaunching &library, CaptureLaunching &capture,
        SyncEngining &syncEngine, UserDefaults &defaults, QObject *parent = nullptr);
    ~AppLaunchTasks() override;

    // Global edition: the session task, then the user-sync loop.
    void startGlobal(IdentitySessioning &auth, SessionBootstrapping &bootstrapper, UserSyncing &userSync);
    // China edition: the session loop.
    void startChina(IdentitySessioning &auth);

    [[nodiscard]] const std::optional<QString> &lastUid() const { return m_lastUid; }
    [[nodiscard]] bool isLiveSyncStarted() const { return m_liveSyncStarted; }

    QCoro::Task<> launchSessionTask(SessionBootstrapping &bootstrapper, UserSyncing &userSync);
    QCoro::Task<> userSyncLoop(IdentitySessioning &auth, UserSyncing &userSync);
    // Each new user: settings, groups, and the timeline. A user after a sign-out finds the timeline
    // already emptied by the clean-up, and what this session translated since stays in it; a user
    // straight after another (an SMS login over the anonymous session) has it replaced.
    QCoro::Task<> cnSessionLoop(IdentitySessioning &auth);

    // After an account's session ended (sign-out or deletion), one after another: each part that
    // holds the account's data, in the order given (the library, the capture timeline, the practice
    // archive, the word-detail cache), then the stored profile (nickname, avatar) and the group saves
    // went to last, so that nothing of that user is shown to the next one nor saved into that user's
    // group. Never throws.
    static QCoro::Task<> signedOutCleanup(QList<SignOutResetting *> parts, UserDefaults &defaults);

Q_SIGNALS:
    // For tests and logs: the settings pulled on another device's change.
    void settingsRehydrated();

private:
    // The next change of the session's user that brings a user (one that ends the session closes the
    // live event stream on the way); none once the stream has ended or this object has gone, so a
    // caller given a change may go on using this object.
    QCoro::Task<std::optional<UserChange>> nextUser();
    void startLiveSync();
    // The live event stream is opened with the identity of its moment and keeps it: it closes when
    // the session ends (a signed-out state) and opens again, once live sync runs, for the next user
    // (`switched`: one other than the user before) or after such a close.
    void closeLiveSyncStream();
    void followUserWithLiveSync(bool switched);
    // A user other than the one before (a sign-in, a sign-out, a session the server ended): the
    // previous user's turns leave the timeline and this user's last ones come in; the settings and the
    // profile are pulled again unless the caller just did.
    QCoro::Task<> reloadForNewUser(bool pullSettings);
    // Before a user other than the one before pulls its settings: the group saves went to last was
    // the previous user's, no place for this user's saves; this user's own comes with its settings.
    void forgetPreviousUsersSaveGroup();
    QCoro::Task<> appEventLoop();

    AudioSettingsSyncing &m_settingsSync;
    LibraryLaunching &m_library;
    CaptureLaunching &m_capture;
    SyncEngining &m_syncEngine;
    UserDefaults &m_defaults;
    // The identity session's changes of user: which user is another than the one before is theirs to
    // say, not remembered here.
    std::optional<AsyncStream<UserChange>> m_userChanges;
    std::optional<AsyncStream<VocabularyEvent>> m_events;
    // The user the tasks last brought up, for logs and tests.
    std::optional<QString> m_lastUid;
    // China: the capture's account epoch once the last user's turns were in place.
    quint64 m_turnsInPlaceEpoch = 0;
    bool m_liveSyncStarted = false;
    // The stream was closed at a sign-out and waits for the next user.
    bool m_liveSyncStreamClosed = false;
};

} // namespace lexo
