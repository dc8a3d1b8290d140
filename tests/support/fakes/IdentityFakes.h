/*
 * Replaces the outside services behind sign-in (the identity SDK, Google's sign-in and the crash
 * reporter) and adds a recorder for streams of auth states. A sign-in call on the SDK logs itself,
 * on success moves the current user through setUser, which tells the listeners, and then hands
 * back a task with the outcome. Results are read when the call is made, so a test must set them
 * first.
 */
#pragma once

#include "LexoPlatform/CrashReporter.h"
#include "LexoPlatform/GoogleSignIn.h"
#include "LexoPlatform/IdentitySdk.h"
#include "LexoServices/identity/LexoAuthState.h"
#include "LexoServices/streams/AsyncStream.h"

#include "domain/errors/AuthError.h"

#include <QCoreApplication>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <variant>

namespace lexo::test {

// An identity SDK whose answers the test sets beforehand. Like the real one it tells its listeners
// about every change of the current user before the operation returns.
class FakeIdentitySdk final : public IdentitySdk {
public:
    // Holds either the value an operation yields or the error it throws; a result set to an
    // AuthError makes its operation fail until it is replaced.
    template <typename T> using Outcome = std::variant<T, AuthError>;

    Outcome<IdentityUser> anonymousResult = IdentityUser { "anon-1", {}, {}, {}, true };
    // Set as the current user when anonymous sign-in fails (a keychain error after the sign-up).
    std::optional<IdentityUser> userAfterAnonymousFailure;
    Outcome<IdentityUser> customTokenResult = IdentityUser { "user-1", QString("a@example.com"), {}, {}, false };
    // Starts with the same "anon-1" as anonymousResult, where credentialResult has "google-1": by
    // default linking keeps the anonymous user's id, and signing in with a credential switches to
    // another.
    Outcome<IdentityUser> linkResult = IdentityUser { "anon-1", QString("a@example.com"), QString("A"), {}, false };
    Outcome<IdentityUser> credentialResult
        = IdentityUser { "google-1", QString("a@example.com"), QString("A"), {}, false };
    Outcome<QString> tokenResult = QString("id-token-1");
    std::optional<AuthError> signOutError;
    QStringList calls;
    int listenerCount() const { return int(m_listeners.size()); }

    void setUser(std::optional<IdentityUser> user)
    {
        // Setting an equal user is silent; notifyListeners sends a report without a change.
        if (user == m_user)
            return;
        m_user = std::move(user);
        notifyListeners(m_user);
    }

    // What the SDK may do at any time: report a user, changed or not.
    void notifyListeners(const std::optional<IdentityUser> &user)
    {
        for (const auto &[handle, listener] : m_listeners)
            listener(user);
    }

    [[nodiscard]] std::optional<IdentityUser> currentUser() const override { return m_user; }
    QCoro::Task<> restored() override { co_return; }

    QCoro::Task<IdentityUser> signInAnonymously() override
    {
        calls.append("signInAnonymously");
        // The user is set before the error reaches the caller, so listeners hear of a user
        // although the sign-in fails. signInWith alone leaves the user as it was on an error.
        if (!std::holds_alternative<IdentityUser>(anonymousResult) && userAfterAnonymousFailure)
            setUser(userAfterAnonymousFailure);
        return signInWith(anonymousResult);
    }
    QCoro::Task<IdentityUser> signInWithCustomToken(QString customToken) override
    {
        calls.append("signInWithCustomToken:" + customToken);
        return signInWith(customTokenResult);
    }
    QCoro::Task<IdentityUser> signInWithCredential(IdpCredential credential) override
    {
        calls.append("signInWithCredential:" + credential.idToken);
        return signInWith(credentialResult);
    }
    QCoro::Task<IdentityUser> linkWithCredential(IdpCredential credential) override
    {
        calls.append("linkWithCredential:" + credential.idToken);
        return signInWith(linkResult);
    }
    QCoro::Task<QString> idToken(bool forceRefresh) override
    {
        calls.append(forceRefresh ? "idToken:forced" : "idToken");
        return ready(tokenResult);
    }
    void signOut() override
    {
        calls.append("signOut");
        // Not a coroutine, so the error is thrown straight at the caller, and the current user
        // stays set.
        if (signOutError)
            throw *signOutError;
        setUser(std::nullopt);
    }
    int addAuthStateListener(AuthStateListener listener) override
    {
        m_listeners.emplace(m_next, std::move(listener));
        return m_next++;
    }

private:
    // Throws inside the coroutine, so an error surfaces when the task is awaited, not at the call.
    // The outcome is taken by value: co_return draws on the frame's own copy, and the configured
    // result can serve the next call.
    template <typename T> static QCoro::Task<T> ready(Outcome<T> outcome)
    {
        if (const auto *error = std::get_if<AuthError>(&outcome))
            throw *error;
        co_return std::get<T>(outcome);
    }

    QCoro::Task<IdentityUser> signInWith(const Outcome<IdentityUser> &outcome)
    {
        if (const auto *user = std::get_if<IdentityUser>(&outcome))
            setUser(*user);
        return ready(outcome);
    }

    std::optional<IdentityUser> m_user;
    std::map<int, AuthStateListener> m_listeners;
    int m_next = 1;
};

// signIn does not look at clientId, so it answers even when configure was never called; failed
// attempts count in signIns too.
class FakeGoogleSignIn final : public GoogleSignIn {
public:
    std::optional<QString> clientId;
    std::variant<GoogleUser, AuthError> result = GoogleUser { QString("g-id-token"), "g-access-token" };
    int signIns = 0;

    [[nodiscard]] bool hasConfiguration() const override { return clientId.has_value(); }
    void configure(const QString &id) override { clientId = id; }
    QCoro::Task<GoogleUser> signIn() override
    {
        ++signIns;
        if (const auto *error = std::get_if<AuthError>(&result))
            throw *error;
        co_return GoogleUser(std::get<GoogleUser>(result)); // a copy: QCoro 0.8 moves from an lvalue
    }
    void cancel() override { }
};

class FakeCrashReporter final : public CrashReporter {
public:
    struct Breadcrumb {
        QString category;
        QString message;
        Level level;
        QMap<QString, QString> data;
    };
    struct Capture {
        QString code;
        std::optional<QString> hint;
        QMap<QString, QString> diagnostics;
    };
    QList<Breadcrumb> breadcrumbs;
    QList<Capture> captures;

    void addBreadcrumb(
        const QString &category, const QString &message, Level level, const QMap<QString, QString> &data) override
    {
        breadcrumbs.append({ category, message, level, data });
    }
    void capture(const LexoError &error, const std::optional<QString> &hint) override
    {
        // The error comes by reference, so its code and diagnostics are copied out for the test to
        // read later.
        captures.append({ error.code(), hint, error.diagnostics() });
    }
};

// Reads a state stream in the background, keeping what arrives; stops after `limit` states, which
// ends the subscription. Destroying the recorder ends it too.
class StateRecorder {
public:
    QList<LexoAuthState> states;

    void start(AsyncStream<LexoAuthState> stream, int limit = 1000)
    {
        m_stream.emplace(std::move(stream));
        run(m_alive, limit);
    }

private:
    QCoro::Task<> run(std::weak_ptr<int> alive, int limit)
    {
        for (;;) {
            QCoro::Task<std::optional<LexoAuthState>> pending = m_stream->next();
            std::optional<LexoAuthState> next = co_await std::move(pending);
            // The recorder may be gone after the wait, so the token is checked before any member
            // is touched; an empty next means the stream has ended.
            if (alive.expired() || !next)
                co_return;
            states.append(*next);
            // Compares the length of states: with limit 2 the second append ends the subscription,
            // and clearing the list in between lets more through.
            if (states.size() >= limit) {
                m_stream.reset();
                co_return;
            }
        }
    }

    std::optional<AsyncStream<LexoAuthState>> m_stream;
    // Declared after m_stream and so destroyed before it: a run() woken by the stream's end
    // already finds the token expired.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace lexo::test
