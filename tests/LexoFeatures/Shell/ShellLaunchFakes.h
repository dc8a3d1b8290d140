/*
 * Fakes of the objects the shell's launch talks to, so that a test can see which calls were made
 * and in what order. They write into one ShellCallLog held by reference, so the log has to be
 * created before them and outlive them. The coroutines that log do so before they wait or throw,
 * which keeps held and failed calls in the record. LaunchGate lets a test stop the library's and
 * the timeline's loads between their opening line and their done line.
 */
#pragma once

#include "LexoFeatures/Accounts/AccountLaunching.h"
#include "LexoFeatures/Capture/CaptureLaunching.h"
#include "LexoFeatures/Library/LibraryLaunching.h"
#include "LexoServices/account/AudioSettingsSyncing.h"
#include "LexoServices/account/SignOutResetting.h"
#include "LexoServices/identity/SessionBootstrapping.h"
#include "LexoServices/identity/UserSyncService.h"
#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"

#include <QCoro/QCoroSignal>

#include <QObject>
#include <QStringList>

#include <optional>

namespace lexo::test {

// Holds the fakes' loads until the test opens it, to see what runs side by side.
class LaunchGate final : public QObject {
    Q_OBJECT
public:
    // open() sets this and nothing here clears it, so waits that come later pass straight through.
    bool isOpen = false;
    void open()
    {
        // Set before the signal goes out, so code that is resumed by it and waits again finds the
        // gate open.
        isOpen = true;
        Q_EMIT opened();
    }
    QCoro::Task<> wait()
    {
        // The signal is not replayed, so a wait begun after open() must not await it. Several
        // waiters may hang on one gate, and a single opening releases them all.
        if (!isOpen)
            co_await qCoro(this, &LaunchGate::opened);
    }
Q_SIGNALS:
    void opened();
};

// Every call the launch tasks make, in order, as "who.what" lines.
struct ShellCallLog {
    QStringList calls;
    // Matches whole lines: library.loadGroups(force) does not count towards library.loadGroups.
    [[nodiscard]] int count(const QString &call) const { return int(calls.count(call)); }
};

class FakeBootstrapper final : public SessionBootstrapping {
public:
    explicit FakeBootstrapper(ShellCallLog &log)
        : m_log(log)
    {
    }
    bool fails = false;
    QCoro::Task<> bootstrap() override
    {
        m_log.calls.append(QStringLiteral("auth.bootstrap"));
        // Inside a coroutine the throw is kept in the task and reaches the caller when it awaits
        // the result, after the call has been logged.
        if (fails)
            throw AuthError::notSignedIn();
        co_return;
    }

private:
    ShellCallLog &m_log;
};

class FakeUserSync final : public UserSyncing {
public:
    explicit FakeUserSync(ShellCallLog &log)
        : m_log(log)
    {
    }
    bool fails = false;
    QCoro::Task<> syncUser() override
    {
        m_log.calls.append(QStringLiteral("user.syncUser"));
        // The failure follows the log line, so a test can count the attempt and still see it fail
        // with status 503.
        if (fails)
            throw NetworkError::httpStatus(503, QStringLiteral("busy"));
        co_return;
    }

private:
    ShellCallLog &m_log;
};

class FakeSettingsSync final : public AudioSettingsSyncing {
public:
    explicit FakeSettingsSync(ShellCallLog &log)
        : m_log(log)
    {
    }
    QCoro::Task<> hydrate() override
    {
        m_log.calls.append(QStringLiteral("settings.hydrate"));
        co_return;
    }
    // The pushes succeed without a log line, so a log compared as a whole does not show settings
    // that were sent.
    QCoro::Task<> pushVoice(Accent, Gender) override { co_return; }
    QCoro::Task<> pushSpeechRate(double) override { co_return; }
    QCoro::Task<> pushAutoSave(bool) override { co_return; }
    QCoro::Task<> pushAutoPlayAfterTranslation(bool) override { co_return; }
    QCoro::Task<> pushChatBilingualLevel(ChatBilingualLevel) override { co_return; }
    QCoro::Task<> pushDefaultLibrary(QString) override { co_return; }
    QCoro::Task<> pushCardTagPrefs(CardTagPrefsByType) override { co_return; }
    QCoro::Task<> pushAvatarId(QString) override { co_return; }
    QCoro::Task<> pushNickname(QString) override { co_return; }
    QCoro::Task<> pushUiLanguage(std::optional<QString>) override { co_return; }

private:
    ShellCallLog &m_log;
};

class FakeLibraryLaunch final : public LibraryLaunching {
public:
    explicit FakeLibraryLaunch(ShellCallLog &log)
        : m_log(log)
    {
    }
    // The test fills this list; loadGroups logs its lines but does not add groups to it.
    QStringList groupIDs;
    std::optional<QString> selected;
    // Null lets the load run straight through. The gate is not owned and has to outlive a load
    // that waits on it.
    LaunchGate *gate = nullptr;

    QCoro::Task<> loadGroups(bool force) override
    {
        m_log.calls.append(force ? QStringLiteral("library.loadGroups(force)") : QStringLiteral("library.loadGroups"));
        if (gate)
            co_await gate->wait();
        // With a gate set, this line is written after the opening, so the lines of other calls
        // found before it show what ran while the load was held.
        m_log.calls.append(QStringLiteral("library.loadGroups.done"));
    }
    QCoro::Task<> refreshGroups() override
    {
        m_log.calls.append(QStringLiteral("library.refreshGroups"));
        co_return;
    }
    void ensureSelection(const std::optional<QString> &preferredID) override
    {
        m_log.calls.append(QString(u"library.ensureSelection(" + preferredID.value_or(QStringLiteral("none")) + u')'));
        // A selection that is still among the groups wins over the preferred ID. With groups a and
        // b: a selected and b preferred stays a; nothing selected and b preferred gives b; nothing
        // selected and c preferred gives a, the first. With no groups the selection becomes empty.
        if (selected && groupIDs.contains(*selected))
            return;
        if (preferredID && groupIDs.contains(*preferredID))
            selected = preferredID;
        else
            selected = groupIDs.isEmpty() ? std::nullopt : std::optional<QString>(groupIDs.first());
    }
    [[nodiscard]] const std::optional<QString> &selectedGroupID() const override { return selected; }
    // The second argument is left out of the line, so the log tells which group was loaded and not
    // with what flag.
    QCoro::Task<> loadWords(QString groupID, bool) override
    {
        m_log.calls.append(QString(u"library.loadWords(" + groupID + u')'));
        co_return;
    }
    void startLiveSync() override { m_log.calls.append(QStringLiteral("library.startLiveSync")); }
    QCoro::Task<> resetForSignOut() override
    {
        m_log.calls.append(QStringLiteral("library.reset"));
        co_return;
    }
    void setPendingShareSlug(const std::optional<QString> &slug) override
    {
        // No slug is logged as empty parentheses, the same line as an empty slug.
        m_log.calls.append(QString(u"library.pendingShareSlug(" + slug.value_or(QString()) + u')'));
    }

private:
    ShellCallLog &m_log;
};

class FakeCaptureLaunch final : public CaptureLaunching {
public:
    explicit FakeCaptureLaunch(ShellCallLog &log)
        : m_log(log)
    {
    }
    LaunchGate *gate = nullptr;

    QCoro::Task<> ensureTimelineRestored(qint64 limit) override
    {
        // The limit is part of the line: a limit of 50 reads capture.restoreTimeline(50).
        m_log.calls.append(QString(u"capture.restoreTimeline(" + QString::number(limit) + u')'));
        if (gate)
            co_await gate->wait();
        m_log.calls.append(QStringLiteral("capture.restoreTimeline.done"));
    }
    void startSyncObservers() override { m_log.calls.append(QStringLiteral("capture.startSyncObservers")); }
    // The epoch is the number of resets so far, 0 at first and 1 after the first sign-out. A
    // caller that compares it before and after an await can tell that a reset came in between.
    [[nodiscard]] quint64 accountEpoch() const override { return m_resets; }
    QCoro::Task<> resetForSignOut() override
    {
        m_log.calls.append(QStringLiteral("capture.resetForSignOut"));
        ++m_resets;
        co_return;
    }

private:
    ShellCallLog &m_log;
    quint64 m_resets = 0;
};

class FakeAccountLaunch final : public AccountLaunching {
public:
    explicit FakeAccountLaunch(ShellCallLog &log)
        : m_log(log)
    {
    }
    void start() override { m_log.calls.append(QStringLiteral("account.start")); }
    QCoro::Task<> bootstrap() override
    {
        m_log.calls.append(QStringLiteral("account.bootstrap"));
        co_return;
    }
    // Leaves no line in the log. The answer is hasSession as it stands at the call, since a QCoro
    // task starts running at once.
    QCoro::Task<bool> awaitSession() override { co_return hasSession; }

    bool hasSession = true;

private:
    ShellCallLog &m_log;
};

class FakeResetting final : public SignOutResetting {
public:
    // The name makes the line, so several of these can share one log: a fake named x writes
    // x.reset.
    FakeResetting(ShellCallLog &log, QString name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }
    QCoro::Task<> resetForSignOut() override
    {
        m_log.calls.append(QString(m_name + u".reset"));
        co_return;
    }

private:
    ShellCallLog &m_log;
    QString m_name;
};

} // namespace lexo::test
