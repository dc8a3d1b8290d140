#pragma once

#include "support/LoopbackServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTimer>

#include <memory>

namespace lexo::test {

// A stateful stand-in for the backend and both identity services on a loopback server, speaking
// their wire formats: anonymous sign-up and token refresh, e-mail codes and custom-token sign-in,
// the China SMS login, anonymous pair and refresh, sync-user, settings and profile, groups and words,
// the capture timeline, translation and preview streams, stored word details, spoken audio (a tone
// in MP3), mobile capture, sharing, the chat tutor's replies (each conversation its account's own)
// and the live event stream, which echoes every change to every stream of its account with the
// writer's session id and keeps itself alive with a comment line every 20 s. Words get their details
// from a small built-in lexicon (EmulatorWord).
//
// Each account keeps its own data; a token names its account and expires by switch. Switches make
// the next requests to a path fail with a status, expire every token issued so far, revoke every
// refresh token issued so far, slow streams down, cut them off or hold their last line. The handler
// runs on the server's thread; every member here may be called from any thread.
class BackendEmulator {
public:
    // The one code every e-mail and SMS code check accepts.
    static constexpr const char *code = "246810";
    // The longest text the translation stream takes; a longer one is refused as the backend does.
    static constexpr qsizetype maxQueryLength = 500;

    explicit BackendEmulator(LoopbackServer &server);
    ~BackendEmulator();
    BackendEmulator(const BackendEmulator &) = delete;
    BackendEmulator &operator=(const BackendEmulator &) = delete;

    // Accounts that exist before the application starts; each returns the account's uid.
    QString addEmailAccount(const QString &email, const QString &nickname = {}, const QString &avatarId = {});
    QString addPhoneAccount(const QString &phone, const QString &nickname = {}, const QString &avatarId = {});
    // A finished turn in the account's capture timeline, newer than the ones before.
    void addTurn(const QString &uid, const QString &word, const QString &translation);
    // A library of the account holding the words (word, translation) in order; returns its id.
    QString addLibrary(const QString &uid, const QString &name, const QList<QPair<QString, QString>> &words);
    // A word saved at the end of a library some account already holds; returns its unit id (empty
    // when no account holds the library).
    QString addWord(const QString &groupId, const QString &word, const QString &translation);
    // Every anonymous session made from now on (either edition) starts with a library of that name
    // holding the words (word, translation), as the backend gives a new user its inbox.
    void startNewSessionsWith(const QString &name, const QList<QPair<QString, QString>> &words);

    // Switches.
    void failNext(const QByteArray &path, int status, int count = 1);
    void expireTokens(); // every access token issued so far answers 401 until refreshed
    void revokeRefreshTokens(); // every refresh token issued so far is rejected
    void setStreamDelay(int ms); // pause before each line of a translation or preview stream
    void setCutStreams(bool cut); // translation and preview streams break off after their first line
    // Requests to `path` do their work at once but are answered `ms` later (0: at once again).
    void setAnswerDelay(const QByteArray &path, int ms);
    // Translation streams answered from now on write all but their last line (the answer's end) at
    // once and wait for releaseTranslations(); false: they run to their end again.
    void holdTranslationEnds(bool hold);
    // Ends every translation stream held so far with its last line.
    void releaseTranslations();

    // The emulator's answer, for a test that answers some requests itself and hands it the rest.
    [[nodiscard]] LoopbackServer::Response answer(const LoopbackServer::Request &request);

    // The account a request was made for (empty without a valid token).
    [[nodiscard]] QString accountOf(const LoopbackServer::Request &request) const;
    [[nodiscard]] QList<QJsonObject> turns(const QString &uid) const;
    // The words of one of the account's libraries, in order.
    [[nodiscard]] QList<QJsonObject> words(const QString &uid, const QString &groupId) const;
    [[nodiscard]] QJsonObject settings(const QString &uid) const;
    // The conversation ids sent with chat turns so far, in order (empty for a turn that starts one).
    [[nodiscard]] QStringList chatConversationsSent() const;
    // The paths of the requests answered 401 so far, in order.
    [[nodiscard]] QList<QByteArray> refusals() const;
    // Anonymous sessions made so far, in order.
    [[nodiscard]] QStringList anonymousAccounts() const;
    // The account of each event stream still open, in the order they were opened.
    [[nodiscard]] QStringList openEventStreams() const;

    struct State;

private:
    LoopbackServer &m_server;
    std::shared_ptr<State> m_state;
    // A comment line on every open event stream now and then, as the backend sends, so that no
    // stream sits idle long enough for the client's idle timeout.
    QTimer m_heartbeat;
};

} // namespace lexo::test
