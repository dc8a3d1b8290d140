/*
 * Plays a backend in memory behind a LoopbackServer, so tests can sign in, save words, translate
 * and listen for events without a real service. The server's handler passes requests to
 * State::answer, which locks, lets route find the handler that recognises the path, and then notes
 * 401s and adds delays. Accounts, tokens, streams and switches share one State under one mutex,
 * and tests seed or read it through the BackendEmulator methods. A switch or seed must be set
 * before the request it should affect. Writers push events to streams already held, addressed by
 * their place in eventStreams.
 */
#include "emulator/BackendEmulator.h"

#include "emulator/EmulatorWord.h"
#include "emulator/ToneMp3.h"
#include "support/FakeJwt.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace lexo::test {

namespace {

using Request = LoopbackServer::Request;
using Response = LoopbackServer::Response;

// A QJsonDocument has an array or an object at its root, so the two are told apart here. Another
// value, such as a string or a number, comes out as {} because toObject returns an empty object
// for it.
QByteArray compact(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// The wrapper is joined as bytes around the compact data, so an empty array gives
// {"success":true,"data":[]}. Endpoints that answer without this wrapper call Response::json
// themselves.
Response envelope(const QJsonValue &data)
{
    return Response::json(200, QByteArray(R"({"success":true,"data":)") + compact(data) + '}');
}

Response failure(int status, const QByteArray &code, const QString &message)
{
    return Response::json(status,
        compact(QJsonObject { { "success", false }, { "error", message }, { "code", QString::fromLatin1(code) } }));
}

// The identity toolkit's own error shape.
Response identityFailure(const QString &message)
{
    // The reason goes into the message, such as INVALID_REFRESH_TOKEN. The HTTP status is 400, so
    // these answers do not enter refusals, which takes 401 alone.
    return Response::json(
        400, compact(QJsonObject { { "error", QJsonObject { { "code", 400 }, { "message", message } } } }));
}

// An empty, malformed or array body becomes an empty object, so handlers read missing fields as
// empty strings, false or empty arrays and decide for themselves what to refuse.
QJsonObject bodyObject(const Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Each Account starts with these values. A PATCH is merged over them, so a client that sends one
// changed field still gets the full object back.
QJsonObject defaultSettings()
{
    return QJsonObject {
        { "audio",
            QJsonObject { { "pitch", 0 }, { "speechRate", 1 }, { "voiceId", "en-US-Neural2-C" }, { "volume", 0.8 } } },
        { "learning",
            QJsonObject { { "autoPlayAfterTranslation", false }, { "autoPlaySentence", false },
                { "autoPlayWord", false }, { "autoSaveTranslations", false }, { "cardTagPrefs", QJsonArray {} },
                { "dailyNewWordsTarget", 20 }, { "dailyReviewWordsTarget", 40 }, { "enablePeekingMode", false },
                { "playAllSentences", false } } },
        { "profile", QJsonObject { { "nativeLanguage", "zh" } } },
    };
}

// `patch` laid over `base`, objects merged key by key.
QJsonObject merged(QJsonObject base, const QJsonObject &patch)
{
    // base is passed by value and serves as the working copy, so the caller's object stays as it
    // was. With base {"audio":{"pitch":0,"volume":0.8}} and patch {"audio":{"pitch":2}} the
    // recursion changes pitch and keeps volume, which a plain insert would lose.
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        // Both sides must be objects to be merged. Arrays, scalars and null in the patch replace
        // the old value whole; a null is stored as null and does not remove the key.
        if (it->isObject() && base.value(it.key()).isObject())
            base.insert(it.key(), merged(base.value(it.key()).toObject(), it->toObject()));
        else
            base.insert(it.key(), *it);
    }
    return base;
}

// Latin keys are lower case because translationOf lowers the query before the lookup.
const QMap<QString, QString> kEmulatorDictionary {
    { QStringLiteral("hello"), QStringLiteral("你好") },
    { QStringLiteral("run"), QStringLiteral("跑") },
    { QStringLiteral("apple"), QStringLiteral("苹果") },
    { QStringLiteral("serendipity"), QStringLiteral("意外发现珍奇事物的本领") },
    { QStringLiteral("你好"), QStringLiteral("hello") },
};

QString translationOf(const QString &query)
{
    // Run and run both give 跑. A text outside the table gets a made-up translation that contains
    // the query in its original case, so a test can predict it.
    const QString known = kEmulatorDictionary.value(query.toLower());
    return known.isEmpty() ? QString(u"「" + query + u"」的译文") : known;
}

// The caller has already checked that path starts with prefix. Decoding comes after the cut, so
// escaped characters in the id cannot shift the place where the prefix ends.
QString pathTail(const QByteArray &path, const QByteArray &prefix)
{
    return QUrl::fromPercentEncoding(path.mid(prefix.size()));
}

} // namespace

// Apart from answer, the methods here take no lock and expect the caller to hold the mutex. QMutex
// is not recursive, so locking again inside a helper would deadlock.
struct BackendEmulator::State {
    // A default-constructed account is an anonymous one of the global edition with default
    // settings; newAnonymous and permanent set what differs.
    struct Account {
        QString uid;
        QString email; // global accounts signed in by code
        QString phone; // China accounts
        bool anonymous = true;
        bool china = false;
        QList<QJsonObject> turns;
        QList<QJsonObject> groups;
        // A group without words may have no entry, so readers use value, which then gives an empty
        // list. One unit can stand in several groups, as copies with the same id.
        QHash<QString, QList<QJsonObject>> words; // by group id
        QJsonObject settings = defaultSettings();
        QList<QJsonObject> shares;
        QStringList archivedUnitIds; // mastered practice items
        QString feedbackCreatedAt; // the developer-feedback thread, opened on first use
        QList<QJsonObject> feedback;
        // Empty until the read endpoint is called; from then on the thread answer carries it as
        // userLastReadAt.
        QString feedbackReadAt;
        QStringList conversations; // the chat tutor's, by id
    };
    // The access and the refresh token of one issue call share a serial, which is compared with
    // the two floors.
    struct Token {
        QString uid;
        qint64 serial = 0;
    };

    LoopbackServer *server = nullptr;
    mutable QMutex mutex;
    QHash<QString, Account> accounts;
    // Uids of both editions in order of creation. The size numbers the next session, so an entry
    // stays even when its account becomes permanent or is deleted.
    QStringList anonymous;
    QHash<QString, Token> accessTokens; // token → account
    QHash<QString, Token> refreshTokens;
    // Raised before use, so the first pair carries 1 and the initial floors of 0 reject nothing.
    qint64 serial = 0;
    // The comparison is at or below, so setting the floor to the current serial covers the newest
    // token too. The same holds for refreshFloor.
    qint64 accessFloor = 0; // access tokens below this serial are expired
    qint64 refreshFloor = 0; // refresh tokens below this serial are revoked
    qint64 counter = 0; // ids
    // An entry whose count has reached 0 stays in the hash but no longer matches.
    QHash<QByteArray, QPair<int, int>> failures; // path → status, count
    int streamDelay = 0;
    QHash<QByteArray, int> answerDelays; // path → ms
    bool cutStreams = false;
    // Paths answered with 401, in the order of the answers, repeats included.
    QList<QByteArray> refusals;
    // The account of every held event stream, in the order the server holds them; a held translation
    // stream stands there as `heldTranslation`.
    QStringList eventStreams;
    static inline const QString heldTranslation = QStringLiteral("\x01translation");
    bool holdTranslations = false;
    // By their place among the held streams, the last line of each translation stream held.
    QMap<int, QByteArray> heldTranslationEnds;
    // The library each new anonymous session starts with; none when the name is empty.
    QString starterName;
    QList<QPair<QString, QString>> starterWords;
    // One entry for each chat request: the id the client sent, even an unknown one, or an empty
    // string when it asked for a new conversation.
    QStringList chatConversationsSent;

    // One counter serves all prefixes, so numbers do not restart: user-1 may be followed by g-2
    // and u-3.
    QString nextId(const QString &prefix) { return prefix + QString::number(++counter); }

    Account &account(const QString &uid)
    {
        // operator[] creates a missing entry, so an unknown uid yields a new anonymous account.
        // The reference points into the hash and may dangle once another account is inserted or
        // removed.
        Account &a = accounts[uid];
        a.uid = uid;
        return a;
    }

    // A signed-in account of the edition: a new one, or the anonymous `uid` made permanent.
    Account &permanent(bool china, const QString &contact, const QString &uid = {})
    {
        // A given uid reuses its entry, so turns, groups and words stay with the account. The
        // contact then goes to phone for China and to email otherwise, the fields signIn searches
        // later.
        Account &a
            = account(uid.isEmpty() ? nextId(china ? QStringLiteral("cn-user-") : QStringLiteral("user-")) : uid);
        (china ? a.phone : a.email) = contact;
        a.anonymous = false;
        a.china = china;
        return a;
    }

    QString newAnonymous(bool china)
    {
        // Both editions count in the same list: a first global session is anon-uid-1, and a China
        // session after it is cn-anon-2.
        const QString uid = (china ? QStringLiteral("cn-anon-") : QStringLiteral("anon-uid-"))
            + QString::number(anonymous.size() + 1);
        anonymous.append(uid);
        Account &a = account(uid);
        a.china = china;
        if (!starterName.isEmpty())
            addLibrary(a, starterName, starterWords);
        return uid;
    }

    // newGroup stores the group and returns a copy, whose id then keys the words. No event is
    // announced, so streams that are already open do not hear of the library.
    QString addLibrary(Account &a, const QString &name, const QList<QPair<QString, QString>> &words)
    {
        const QString groupId = newGroup(a, name, QStringLiteral("#5B8DEF")).value("id").toString();
        for (const auto &[word, translation] : words)
            a.words[groupId].append(savedWord(word, translation, QStringLiteral("word")));
        return groupId;
    }

    // A fresh token pair of the account: (access, refresh).
    QPair<QString, QString> issue(const QString &uid)
    {
        const Account &a = accounts[uid];
        // Each pair gets its own serial. Older pairs stay in the tables, so the earlier tokens of
        // a session keep working until a floor passes them.
        const qint64 s = ++serial;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // iat and exp are seconds, an hour apart, for the client to read. authorise does not look
        // at them; expiry on this side comes from accessFloor. The serial keeps the claims of two
        // pairs issued within the same second different.
        QJsonObject claims { { "sub", uid }, { "iat", now }, { "exp", now + 3600 }, { "serial", s } };
        // The editions mark an anonymous session differently. China puts sign_in_provider at the
        // top level and leaves it out for permanent accounts; the global edition nests it and
        // writes custom for them.
        if (a.china) {
            if (a.anonymous)
                claims.insert("sign_in_provider", "anonymous");
        } else {
            claims.insert("user_id", uid);
            claims.insert("firebase",
                QJsonObject {
                    { "sign_in_provider", a.anonymous ? QStringLiteral("anonymous") : QStringLiteral("custom") } });
            if (!a.email.isEmpty())
                claims.insert("email", a.email);
        }
        const QString access = fakeJwt(claims);
        // For uid user-1 and serial 4 this is refresh-user-1-4.
        const QString refresh = QStringLiteral("refresh-%1-%2").arg(uid).arg(s);
        accessTokens.insert(access, { uid, s });
        refreshTokens.insert(refresh, { uid, s });
        return { access, refresh };
    }

    // The account behind the request's bearer token: empty and the failure when there is none.
    QString authorise(const Request &request, std::optional<Response> &refusal) const
    {
        // The result is either a uid or a filled refusal. The scheme name with its space is seven
        // characters, hence mid(7) below.
        const QByteArray header = request.header("Authorization");
        if (!header.startsWith("Bearer ")) {
            refusal = failure(401, "UNAUTHORIZED", QStringLiteral("missing token"));
            return {};
        }
        // The table holds the tokens issued here, so finding the text in it stands in for checking
        // a signature or claims.
        const auto found = accessTokens.constFind(QString::fromUtf8(header.mid(7)));
        if (found == accessTokens.constEnd()) {
            refusal = failure(401, "UNAUTHORIZED", QStringLiteral("unknown token"));
            return {};
        }
        // After expireTokens at serial 5 the pairs 1 to 5 are refused and pair 6 passes. The code
        // differs from that of an unknown token, so a client can tell that a refresh is worth
        // trying.
        if (found->serial <= accessFloor) {
            refusal = failure(401, "TOKEN_EXPIRED", QStringLiteral("token expired"));
            return {};
        }
        return found->uid;
    }

    // A "vocab" event to every open event stream of the account, carrying the writer's session.
    void announce(const QString &uid, const Request &request, const QString &type, QJsonObject fields = {})
    {
        // Inserted after the caller's fields, so these three win over fields of the same name. The
        // timestamp is in seconds with a fraction.
        fields.insert("type", type);
        fields.insert("userId", uid);
        fields.insert("timestamp", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
        // The writer's own streams get the event as well; the session id is what tells a client
        // that a change was its own. Without the header the field is left out.
        const QByteArray session = request.header("X-Session-Id");
        if (!session.isEmpty())
            fields.insert("senderSessionId", QString::fromUtf8(session));
        // The blank line ends one server-sent event. Compact JSON has no line breaks, which keeps
        // the data in a single data line.
        const QByteArray block = "event: vocab\ndata: " + compact(fields) + "\n\n";
        // The index is the stream's place on the server, so entries have to stay in eventStreams
        // after a stream has closed. The marker of held translations equals no uid generated here
        // and is passed over.
        for (int i = 0; i < eventStreams.size(); ++i) {
            if (eventStreams[i] == uid)
                server->write(block, i);
        }
    }

    // A new saved word with its senses, sounds and frequency band from the lexicon.
    QJsonObject savedWord(const QString &content, const QString &translation, const QString &contentType)
    {
        // Read once, so createdAt and updatedAt of a new word are equal.
        const QString now = nowText();
        const EmulatorWord entry = EmulatorWord::lookup(content, translation);
        QJsonObject word { { "id", nextId(QStringLiteral("u-")) }, { "content", content },
            { "contentType", contentType }, { "primaryTranslation", translation }, { "meanings", entry.meanings(true) },
            { "detailReady", true }, { "createdAt", now }, { "updatedAt", now } };
        // Sound and frequency are added when the lexicon entry has them, so a word without them
        // lacks the keys instead of carrying empty values.
        if (!entry.american.isEmpty())
            word.insert("pronunciation", entry.pronunciationMap());
        if (!entry.frequency.isEmpty())
            word.insert("frequency", entry.frequency);
        return word;
    }

    // A new library of the account at the end of its list.
    QJsonObject newGroup(Account &a, const QString &name, const QString &color)
    {
        const QString now = nowText();
        // The sort order is computed before the append, so the first group gets 1. The caller
        // receives a copy; later changes have to be made in the account's groups.
        QJsonObject group { { "id", nextId(QStringLiteral("g-")) }, { "name", name }, { "color", color },
            { "isFolder", false }, { "isSystem", false }, { "sortOrder", double(a.groups.size() + 1) },
            { "createdAt", now }, { "updatedAt", now } };
        a.groups.append(group);
        return group;
    }

    Response ndjson(const QList<QJsonObject> &lines) const
    {
        // Each JSON object becomes a line of its own and a separate piece, handed over together
        // with streamDelay.
        QList<QByteArray> pieces;
        for (const QJsonObject &line : lines)
            pieces.append(compact(line) + '\n');
        Response r = Response::stream(pieces, streamDelay);
        // The limit is the size of the first line with its newline, so what gets through ends on a
        // line boundary and the later lines, done among them, are lost.
        if (cutStreams && !pieces.isEmpty())
            r.dropAfterBodyBytes = pieces.first().size();
        return r;
    }

    // The lines but the last at once, the stream then held among the event streams (in the order the
    // server holds them: written at once, it joins them now) until the test releases it.
    Response heldUntilReleased(const QList<QJsonObject> &lines)
    {
        QList<QByteArray> pieces;
        for (const QJsonObject &line : lines)
            pieces.append(compact(line) + '\n');
        // The key is the place the stream is about to take: with two streams listed it is 2, and
        // the marker is then appended at 2. Reading the size after the append would address the
        // wrong stream. lines must not be empty, since takeLast needs an element.
        heldTranslationEnds.insert(int(eventStreams.size()), pieces.takeLast());
        eventStreams.append(heldTranslation);
        Response r = Response::stream(pieces);
        r.hold = true;
        return r;
    }

    // Handlers that return an optional give nullopt for a path that is not theirs, so the caller
    // can try the next one. A request they recognise but refuse gets a failure response instead,
    // which ends the search.
    Response answer(const Request &request);
    Response route(const Request &request);
    std::optional<Response> identity(const Request &request);
    std::optional<Response> signIn(const Request &request);
    std::optional<Response> api(const Request &request, const QString &uid);
    std::optional<Response> library(const Request &request, const QString &uid);
    std::optional<Response> details(const Request &request, const QString &uid);
    std::optional<Response> speech(const Request &request);
    std::optional<Response> sharing(const Request &request, const QString &uid);
    std::optional<Response> streams(const Request &request, const QString &uid);
};

// ---------------------------------------------------------------------------------------------------

LoopbackServer::Response BackendEmulator::State::answer(const Request &request)
{
    // Held through the whole of route, so a request sees and changes the state in one step. Events
    // announced on the way are written to the server under this lock too.
    QMutexLocker lock(&mutex);
    Response response = route(request);
    // Covers switched failures, refused bearer tokens and revoked China refresh tokens alike.
    if (response.status == 401)
        refusals.append(request.path);
    // The request has done its work; only its answer is late.
    response.delayMs = std::max(response.delayMs, answerDelays.value(request.path));
    return response;
}

LoopbackServer::Response BackendEmulator::State::route(const Request &request)
{
    // Runs before the handlers, so a switched failure leaves accounts and tokens untouched. With
    // status 500 and count 2 the next two requests to the path fail and the third goes through.
    for (auto it = failures.begin(); it != failures.end(); ++it) {
        if (request.path == it.key() && it->second > 0) {
            --it->second;
            const int status = it->first;
            return failure(status, status == 401 ? "TOKEN_EXPIRED" : "SERVER_ERROR",
                QStringLiteral("switched failure %1").arg(status));
        }
    }
    // Identity and sign-in paths are matched before authorise, because a client that has no
    // session yet has no token to send.
    if (auto response = identity(request))
        return *response;
    if (auto response = signIn(request))
        return *response;
    std::optional<Response> refusal;
    const QString uid = authorise(request, refusal);
    // authorise fills refusal when it returns an empty uid, which makes the dereference valid.
    if (uid.isEmpty())
        return *refusal;
    if (auto response = api(request, uid))
        return *response;
    return failure(404, "NOT_FOUND", QStringLiteral("no such endpoint"));
}

// The identity services of both editions: sessions and their refresh.
std::optional<LoopbackServer::Response> BackendEmulator::State::identity(const Request &request)
{
    const QByteArray &path = request.path;
    // The China answers give expiresIn as a number, while the global ones below give it as a
    // string.
    const auto pair = [](const QPair<QString, QString> &tokens) {
        return QJsonObject { { "accessToken", tokens.first }, { "refreshToken", tokens.second },
            { "expiresIn", 3600 } };
    };
    // Matching by suffix accepts the identity service under any path prefix.
    if (path.endsWith("accounts:signUp")) {
        const QString uid = newAnonymous(false);
        const auto tokens = issue(uid);
        return Response::json(200,
            compact(QJsonObject { { "idToken", tokens.first }, { "refreshToken", tokens.second },
                { "expiresIn", "3600" }, { "localId", uid } }));
    }
    if (path.endsWith("accounts:signInWithCustomToken")) {
        const QString token = bodyObject(request).value("token").toString();
        // The prefix custom- is seven characters, and code sign-in hands out custom- followed by
        // the uid, so custom-user-1 resolves to user-1. A token without the prefix leaves the uid
        // empty.
        const QString uid = token.startsWith(u"custom-") ? token.mid(7) : QString();
        if (!accounts.contains(uid))
            return identityFailure(QStringLiteral("INVALID_CUSTOM_TOKEN"));
        const auto tokens = issue(uid);
        return Response::json(200,
            compact(QJsonObject { { "idToken", tokens.first }, { "refreshToken", tokens.second },
                { "expiresIn", "3600" }, { "isNewUser", false } }));
    }
    if (path.endsWith("accounts:signInWithIdp"))
        return identityFailure(QStringLiteral("OPERATION_NOT_ALLOWED"));
    if (path.startsWith("/securetoken/") && path.endsWith("/token")) {
        // This endpoint takes a form body and not JSON. The value is fully decoded so that it can
        // be compared with the stored token.
        QUrlQuery form(QString::fromUtf8(request.body));
        const QString refresh = form.queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded);
        const auto found = refreshTokens.constFind(refresh);
        if (found == refreshTokens.constEnd() || found->serial <= refreshFloor)
            return identityFailure(QStringLiteral("INVALID_REFRESH_TOKEN"));
        // Copied before issue runs, because issue inserts into refreshTokens and can invalidate
        // the iterator.
        const QString uid = found->uid;
        const auto tokens = issue(uid);
        return Response::json(200,
            compact(QJsonObject { { "access_token", tokens.first }, { "id_token", tokens.first },
                { "refresh_token", tokens.second }, { "expires_in", "3600" }, { "user_id", uid } }));
    }
    if (path == "/api/auth/cn/anonymous")
        return envelope(pair(issue(newAnonymous(true))));
    if (path == "/api/auth/cn/token/refresh") {
        const auto found = refreshTokens.constFind(bodyObject(request).value("refreshToken").toString());
        // This refusal is a 401 and so is listed in refusals, unlike the 400 of the global refresh
        // above.
        if (found == refreshTokens.constEnd() || found->serial <= refreshFloor)
            return failure(401, "REFRESH_TOKEN_REVOKED", QStringLiteral("refresh token revoked"));
        return envelope(pair(issue(found->uid)));
    }
    return std::nullopt;
}

// Code sign-in of both editions.
std::optional<LoopbackServer::Response> BackendEmulator::State::signIn(const Request &request)
{
    const QByteArray &path = request.path;
    const QJsonObject body = bodyObject(request);
    // One fixed code works for both editions. A missing code reads as an empty string.
    const bool codeMatches = body.value("code").toString() == QLatin1String(BackendEmulator::code);
    // The pointer leads into accounts and holds until the next insertion. An empty value finds
    // nobody; without that check an empty e-mail would match China and anonymous accounts, whose
    // email field is empty.
    const auto accountWith = [this](const QString &field, const QString &value) -> Account * {
        for (Account &a : accounts) {
            if ((field == u"email" ? a.email : a.phone) == value && !value.isEmpty())
                return &a;
        }
        return nullptr;
    };
    // Nothing is sent or stored, and the expiry ten minutes ahead is reported but not checked
    // later.
    if (path == "/api/auth/send-otp") {
        const QString expires = QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODate);
        return envelope(QJsonObject { { "expiresAt", expires } });
    }
    if (path == "/api/auth/verify-otp-login" || path == "/api/auth/verify-otp-signup") {
        // The code is checked before the account, so a wrong code gives INVALID_CODE whether or
        // not the e-mail is known.
        if (!codeMatches)
            return failure(400, "INVALID_CODE", QStringLiteral("验证码错误"));
        const QString email = body.value("email").toString();
        Account *a = accountWith(QStringLiteral("email"), email);
        // A login past this point has its account, and a signup gets one from permanent below, so
        // the pointer is set when the answer is built.
        if (path.endsWith("login") && !a)
            return failure(404, "USER_NOT_FOUND", QStringLiteral("no account with this e-mail"));
        if (path.endsWith("signup")) {
            if (a)
                return failure(409, "EMAIL_EXISTS", QStringLiteral("account exists"));
            // The anonymous account becomes the permanent one, its data kept.
            const QString anonymousUid = body.value("anonymousUid").toString();
            // A known anonymousUid is made permanent under the same uid, so tokens issued earlier
            // still name this account. An unknown one is replaced by a new user- uid.
            a = &permanent(false, email, accounts.contains(anonymousUid) ? anonymousUid : QString());
        }
        // This is not a session yet: the client exchanges customToken at
        // accounts:signInWithCustomToken to get its token pair.
        return envelope(
            QJsonObject { { "customToken", QString(u"custom-" + a->uid) }, { "uid", a->uid }, { "email", email } });
    }
    if (path == "/api/auth/cn/sms/send")
        return envelope(QJsonObject { { "sent", true } });
    if (path == "/api/auth/cn/sms/verify") {
        if (!codeMatches)
            return failure(400, "INVALID_CODE", QStringLiteral("验证码错误"));
        const QString phone = body.value("phoneNumber").toString();
        Account *a = accountWith(QStringLiteral("phone"), phone);
        // Phone sign-in makes the account at first use, so this edition has no separate signup and
        // no not-found answer.
        if (!a)
            a = &permanent(true, phone);
        const auto tokens = issue(a->uid);
        return envelope(
            QJsonObject { { "accessToken", tokens.first }, { "refreshToken", tokens.second }, { "expiresIn", 3600 } });
    }
    return std::nullopt;
}

std::optional<LoopbackServer::Response> BackendEmulator::State::api(const Request &request, const QString &uid)
{
    const QByteArray &path = request.path;
    const QByteArray &method = request.method;
    // Makes sure the entry exists, so that the handlers called below can use accounts[uid] without
    // an insertion that might move the accounts.
    Account &a = account(uid);
    if (path == "/api/auth/sync-user")
        return envelope(QJsonObject { { "uid", uid } });
    if (path == "/api/user/settings") {
        if (method == "PATCH") {
            // The body holds the changed fields alone, and the answer returns the merged whole.
            // Other methods read the settings as they are.
            a.settings = merged(a.settings, bodyObject(request));
            announce(uid, request, QStringLiteral("settings.changed"));
        }
        return envelope(a.settings);
    }
    if (path == "/api/account/delete" && method == "POST") {
        // From here on the reference a is dangling and must not be used. The account's tokens stay
        // in their tables.
        accounts.remove(uid);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        return Response::json(200,
            compact(QJsonObject {
                { "deletedAt", now.toString(Qt::ISODate) }, { "purgeAt", now.addDays(30).toString(Qt::ISODate) } }));
    }
    // The developer-feedback thread: one per account, the user's messages kept in order.
    if (path.startsWith("/api/feedback/threads/")) {
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        const QString threadId = QStringLiteral("fb-") + uid;
        if (path == "/api/feedback/threads/me" && method == "POST") {
            // The client says which build, locale and edition it runs whenever it opens the thread.
            const QJsonObject metadata = bodyObject(request).value("metadata").toObject();
            // A missing field and one of another JSON type fail alike, since isString is false for
            // both. An empty string passes.
            for (const char *field : { "deviceModel", "locale", "region" })
                if (!metadata.value(QLatin1String(field)).isString())
                    return failure(400, "INVALID_ARGUMENT", QStringLiteral("metadata.%1 missing").arg(field));
            // Set at the first opening, so that opening the thread again reports the same
            // createdAt.
            if (a.feedbackCreatedAt.isEmpty())
                a.feedbackCreatedAt = now;
            QJsonArray messages;
            for (const QJsonObject &message : std::as_const(a.feedback))
                messages.append(message);
            QJsonObject thread { { "id", threadId }, { "status", "open" }, { "createdAt", a.feedbackCreatedAt } };
            if (!a.feedbackReadAt.isEmpty())
                thread.insert("userLastReadAt", a.feedbackReadAt);
            return envelope(
                QJsonObject { { "thread", thread }, { "messages", messages }, { "hasUnreadDevMessages", false } });
        }
        // The thread id follows from the uid, so user-1 has fb-user-1. Comparing with the caller's
        // own base makes the thread of another account a 404.
        const QByteArray base = "/api/feedback/threads/" + threadId.toUtf8();
        if (path == base + "/messages" && method == "POST") {
            const QString content = bodyObject(request).value("content").toString();
            // A message of spaces alone is refused, but one with text is stored untrimmed.
            if (content.trimmed().isEmpty())
                return failure(400, "INVALID_ARGUMENT", QStringLiteral("empty message"));
            const QJsonObject message { { "id", nextId(QStringLiteral("fm-")) }, { "sender", "user" },
                { "content", content }, { "createdAt", now } };
            a.feedback.append(message);
            return envelope(QJsonObject { { "message", message } });
        }
        if (path == base + "/read" && method == "PATCH") {
            a.feedbackReadAt = now;
            return envelope(QJsonObject { { "userLastReadAt", now } });
        }
        return failure(404, "NOT_FOUND", QStringLiteral("no such thread"));
    }
    if (path == "/api/vocabulary/listening/archive") {
        if (method == "POST") {
            const QJsonObject body = bodyObject(request);
            const QString unitId = body.value("unitId").toString();
            // Removing first means that archiving a unit twice leaves one entry, now at the end.
            // With archived false the removal is all that happens.
            a.archivedUnitIds.removeAll(unitId);
            if (body.value("archived").toBool())
                a.archivedUnitIds.append(unitId);
            return Response::json(200, "{}");
        }
        return Response::json(
            200, compact(QJsonObject { { "archivedUnitIds", QJsonArray::fromStringList(a.archivedUnitIds) } }));
    }
    if (path == "/api/capture/timeline" && method == "GET") {
        // A missing or unreadable limit is 0 and becomes 1, so the answer then holds the latest
        // turn alone. Larger values stop at 200.
        const int limit = std::clamp(request.queryValue(QStringLiteral("limit")).toInt(), 1, 200);
        QJsonArray turns;
        // With 5 turns and a limit of 2 the loop starts at index 3 and returns the last two in
        // stored order. max keeps the start at 0 when there are fewer turns than the limit.
        for (qsizetype i = std::max<qsizetype>(0, a.turns.size() - limit); i < a.turns.size(); ++i)
            turns.append(a.turns[i]);
        return Response::json(200, compact(QJsonObject { { "success", true }, { "turns", turns } }));
    }
    if (path == "/api/capture/timeline" && method == "POST") {
        QJsonObject turn = bodyObject(request).value("turn").toObject();
        const QString clientId = turn.value("clientId").toString();
        // Server fields overwrite what the client sent. The id follows from the client's, so c1
        // gives s-c1 and sending the turn again keeps it. serverCreatedAt is in seconds, updatedAt
        // in milliseconds.
        turn.insert("id", QString(u"s-" + clientId));
        turn.insert("serverCreatedAt", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
        turn.insert("updatedAt", double(QDateTime::currentMSecsSinceEpoch()));
        turn.insert("synced", true);
        // A repeated clientId replaces the earlier turn instead of adding a second one, and the
        // new version goes to the end of the list.
        a.turns.removeIf([&](const QJsonObject &t) { return t.value("clientId").toString() == clientId; });
        a.turns.append(turn);
        return Response::json(200, R"({"success":true})");
    }
    if (path.startsWith("/api/capture/timeline/")) {
        const QString id = pathTail(path, "/api/capture/timeline/");
        for (qsizetype i = 0; i < a.turns.size(); ++i) {
            // The backend knows a turn by its client id too, which is the one the app has.
            if (a.turns[i].value("id").toString() != id && a.turns[i].value("clientId").toString() != id)
                continue;
            // The return right after the change matters: removeAt shifts the later turns, so i
            // would no longer name the same one.
            if (method == "DELETE")
                a.turns.removeAt(i);
            else if (method == "PATCH")
                a.turns[i] = merged(a.turns[i], bodyObject(request));
            return Response::json(200, R"({"success":true})");
        }
        return failure(404, "NOT_FOUND", QStringLiteral("no such turn"));
    }
    if (auto response = library(request, uid))
        return response;
    if (auto response = details(request, uid))
        return response;
    if (auto response = speech(request))
        return response;
    if (auto response = sharing(request, uid))
        return response;
    // Comes last, so its nullopt means that no handler knew the path and route answers 404.
    return streams(request, uid);
}

std::optional<LoopbackServer::Response> BackendEmulator::State::library(const Request &request, const QString &uid)
{
    static const QByteArray groupsPath = "/api/vocabulary/favorites/groups";
    const QByteArray &path = request.path;
    const QByteArray &method = request.method;
    Account &a = accounts[uid];
    // The group comes in by value, so _count goes into the answer and is not stored with the
    // group.
    const auto counted = [&a](QJsonObject group) {
        group.insert(
            "_count", QJsonObject { { "favoriteWords", qint64(a.words.value(group.value("id").toString()).size()) } });
        return group;
    };
    if (path == groupsPath && method == "GET") {
        QJsonArray groups;
        for (const QJsonObject &group : std::as_const(a.groups))
            groups.append(counted(group));
        return envelope(groups);
    }
    if (path == groupsPath && method == "POST") {
        const QJsonObject body = bodyObject(request);
        const QJsonObject group
            = newGroup(a, body.value("name").toString(), body.value("color").toString(QStringLiteral("#5B8DEF")));
        announce(uid, request, QStringLiteral("library.changed"), { { "libraryId", group.value("id") } });
        return envelope(counted(group));
    }
    if (path == "/api/vocabulary/mobile-capture" && method == "POST") {
        const QJsonObject body = bodyObject(request);
        QString groupId = body.value("targetGroupId").toString();
        // Without a target the words go to the first group in the list, and an account without
        // groups gets one made for it. That new group is already in the list when the check below
        // runs.
        if (groupId.isEmpty()) {
            groupId = a.groups.isEmpty()
                ? newGroup(a, QStringLiteral("收件箱"), QStringLiteral("#5B8DEF")).value("id").toString()
                : a.groups.first().value("id").toString();
        }
        // A group the account does not hold (deleted, or another account's) takes nothing.
        if (std::none_of(a.groups.cbegin(), a.groups.cend(),
                [&groupId](const QJsonObject &g) { return g.value("id").toString() == groupId; }))
            return failure(404, "GROUP_NOT_FOUND", QStringLiteral("no such group"));
        // Pairs each clientId with the unitId its text ended up as, so the client can link its own
        // items to stored words.
        QJsonArray saved;
        for (const QJsonValue &value : body.value("items").toArray()) {
            const QJsonObject item = value.toObject();
            // A text the library already holds is recognised, not stored twice: the answer names the
            // existing unit and says so, and the unit joins the target group when another group held it.
            const QString text = item.value("originalText").toString().trimmed();
            // Both sides are trimmed and compared without case, so Apple with a trailing space
            // finds apple.
            const auto sameText = [&text](const QJsonObject &w) {
                return w.value("content").toString().trimmed().compare(text, Qt::CaseInsensitive) == 0;
            };
            std::optional<QJsonObject> existing;
            // Taken anew for each item, so a text that occurs twice in one batch is stored once
            // and recognised the second time. It is a snapshot that the append below does not
            // change.
            const QList<QJsonObject> target = a.words.value(groupId);
            // The target group is searched first, so a text held by several groups resolves to the
            // unit the target has already.
            if (const auto here = std::find_if(target.begin(), target.end(), sameText); here != target.end())
                existing = *here;
            // The condition on existing skips this wider search after a hit in the target and ends
            // it once another group has a hit.
            for (auto held = a.words.cbegin(); !existing && held != a.words.cend(); ++held) {
                if (const auto there = std::find_if(held->begin(), held->end(), sameText); there != held->end())
                    existing = *there;
            }
            // The unit is copied in under its old id and also stays in the group that held it. An
            // event is sent for this joining, while a text already in the target causes none.
            if (existing && !std::any_of(target.begin(), target.end(), sameText)) {
                a.words[groupId].append(*existing);
                announce(uid, request, QStringLiteral("word.created"),
                    { { "libraryId", groupId }, { "wordId", existing->value("id") } });
            }
            if (existing) {
                saved.append(QJsonObject { { "clientId", item.value("id") }, { "unitId", existing->value("id") },
                    { "dedupeCase", QStringLiteral("CASE_1_DUPLICATE") } });
                continue;
            }
            // The text is stored as it was sent, untrimmed, and a missing contentType becomes
            // word.
            const QJsonObject word = savedWord(item.value("originalText").toString(),
                item.value("translation").toString(), item.value("contentType").toString(QStringLiteral("word")));
            const QString unitId = word.value("id").toString();
            a.words[groupId].append(word);
            saved.append(QJsonObject { { "clientId", item.value("id") }, { "unitId", unitId } });
            announce(uid, request, QStringLiteral("word.created"), { { "libraryId", groupId }, { "wordId", unitId } });
        }
        return Response::json(200, compact(QJsonObject { { "savedItems", saved }, { "failedItems", QJsonArray {} } }));
    }
    // The slash in the comparison keeps a longer path that merely begins with the same letters
    // from being read as a group.
    if (!path.startsWith(QByteArray(groupsPath + '/')))
        return std::nullopt;
    // g-1/words/u-2 gives three parts, and their number together with the second part picks the
    // action. Splitting before decoding keeps an escaped slash inside its part.
    const QList<QByteArray> parts = path.mid(groupsPath.size() + 1).split('/');
    const QString groupId = QUrl::fromPercentEncoding(parts.value(0));
    // The iterator is mutable so that PUT can change the group in place. It holds until the list
    // of groups is changed.
    const auto group = std::find_if(
        a.groups.begin(), a.groups.end(), [&](const QJsonObject &g) { return g.value("id").toString() == groupId; });
    if (group == a.groups.end())
        return failure(404, "NOT_FOUND", QStringLiteral("no such group"));
    if (parts.size() == 1 && method == "PUT") {
        *group = merged(*group, bodyObject(request));
        // Written after the merge, so an updatedAt in the body does not win.
        group->insert("updatedAt", nowText());
        announce(uid, request, QStringLiteral("library.changed"), { { "libraryId", groupId } });
        return envelope(counted(*group));
    }
    if (parts.size() == 1 && method == "DELETE") {
        // erase invalidates the iterator, so the lines after it use groupId, which is a copy.
        // Copies of the same units in other groups stay.
        a.groups.erase(group);
        a.words.remove(groupId);
        announce(uid, request, QStringLiteral("library.changed"), { { "libraryId", groupId } });
        return envelope(QJsonObject { { "success", true } });
    }
    if (parts.size() == 2 && parts[1] == "words" && method == "GET") {
        QJsonArray words;
        for (const QJsonObject &word : a.words.value(groupId))
            words.append(word);
        return envelope(words);
    }
    // Batches: the words go from the group (remove), or from wherever they are into the group (move).
    if (parts.size() == 3 && parts[1] == "words" && method == "POST" && (parts[2] == "remove" || parts[2] == "move")) {
        // A set, so an id named twice in the request counts once.
        QSet<QString> ids;
        for (const QJsonValue &id : bodyObject(request).value("wordIds").toArray())
            ids.insert(id.toString());
        const bool moving = parts[2] == "move";
        QList<QJsonObject> taken;
        // Starts with the group in the path, which is therefore announced even when no word
        // changed.
        QSet<QString> touched { groupId };
        // A removal looks at the named group alone. A move looks at the other groups and leaves
        // words that are already in the target where they are.
        for (auto held = a.words.begin(); held != a.words.end(); ++held) {
            if (!moving && held.key() != groupId)
                continue;
            if (moving && held.key() == groupId)
                continue;
            const qsizetype before = held->size();
            // The words are copied before removeIf drops them; the other way round a move would
            // have nothing to insert.
            for (const QJsonObject &word : std::as_const(*held)) {
                if (ids.contains(word.value("id").toString()))
                    taken.append(word);
            }
            held->removeIf([&](const QJsonObject &w) { return ids.contains(w.value("id").toString()); });
            if (held->size() != before)
                touched.insert(held.key());
        }
        if (moving) {
            for (const QJsonObject &word : std::as_const(taken)) {
                // A unit held by two source groups is in taken twice, and the target may hold it
                // already, so the id is checked before each insertion. Every prepend goes to the
                // front, so the last word taken ends up first.
                if (!std::any_of(a.words[groupId].cbegin(), a.words[groupId].cend(),
                        [&](const QJsonObject &w) { return w.value("id") == word.value("id"); }))
                    a.words[groupId].prepend(word);
            }
        }
        for (const QString &changed : std::as_const(touched))
            announce(uid, request, QStringLiteral("library.changed"), { { "libraryId", changed } });
        // A move reports the number of distinct ids asked for, a removal the number of words taken
        // out of the group.
        const qint64 count = qint64(moving ? ids.size() : taken.size());
        return envelope(moving ? QJsonObject { { "movedCount", count } }
                               : QJsonObject { { "removedCount", count }, { "permanentlyDeleted", 0 } });
    }
    // One word into the group, moved out of the group that held it.
    if (parts.size() == 2 && parts[1] == "add-word" && method == "POST") {
        const QString unitId = bodyObject(request).value("unitId").toString();
        std::optional<QJsonObject> word;
        QString from;
        // The condition on word ends the outer loop after the inner break. word and from are
        // copies, so they stay valid while the lists change below.
        for (auto held = a.words.begin(); held != a.words.end() && !word; ++held) {
            for (const QJsonObject &w : std::as_const(*held)) {
                if (w.value("id").toString() == unitId) {
                    word = w;
                    from = held.key();
                    break;
                }
            }
        }
        if (!word)
            return failure(404, "NOT_FOUND", QStringLiteral("no such word"));
        // A word found in this very group is left in its place, and no event is sent.
        if (from == groupId)
            return envelope(QJsonObject { { "added", false }, { "alreadyExists", true } });
        a.words[from].removeIf([&](const QJsonObject &w) { return w.value("id").toString() == unitId; });
        a.words[groupId].prepend(*word);
        // Both groups changed, so each gets an event of its own, the source first.
        announce(uid, request, QStringLiteral("library.changed"), { { "libraryId", from } });
        announce(uid, request, QStringLiteral("library.changed"), { { "libraryId", groupId } });
        return envelope(QJsonObject { { "added", true }, { "moved", true }, { "fromGroupId", from } });
    }
    // A word the group does not hold (moved out by an add-word, say) is not found there.
    if (parts.size() == 3 && parts[1] == "words" && method == "DELETE") {
        const QString wordId = QUrl::fromPercentEncoding(parts[2]);
        // removeIf returns how many it removed, so one call both deletes the word and shows
        // whether it was there.
        if (a.words[groupId].removeIf([&](const QJsonObject &w) { return w.value("id").toString() == wordId; }) == 0)
            return failure(404, "NOT_FOUND", QStringLiteral("no such word"));
        announce(uid, request, QStringLiteral("word.deleted"), { { "libraryId", groupId }, { "wordId", wordId } });
        return envelope(QJsonObject { { "success", true } });
    }
    return std::nullopt;
}

// Stored word details, one by id or many at once, and the practice warm-up that asks for them ahead.
std::optional<LoopbackServer::Response> BackendEmulator::State::details(const Request &request, const QString &uid)
{
    static const QByteArray wordsPath = "/api/vocabulary/words/";
    const QByteArray &path = request.path;
    const Account &a = accounts[uid];
    // Searches the account's groups and returns a copy of the first match; the copies of a unit in
    // several groups share the id.
    const auto saved = [&a](const QString &unitId) -> std::optional<QJsonObject> {
        for (const QList<QJsonObject> &words : a.words) {
            for (const QJsonObject &word : words) {
                if (word.value("id").toString() == unitId)
                    return word;
            }
        }
        return std::nullopt;
    };
    // Details are not kept with the word but looked up from its content and primary translation at
    // each request.
    const auto detailOf = [](const QJsonObject &word) {
        return EmulatorWord::lookup(word.value("content").toString(), word.value("primaryTranslation").toString())
            .detailBag();
    };
    if (path == "/api/vocabulary/words/details/batch" && request.method == "POST") {
        // Ids the account does not hold are left out of the answer.
        QJsonArray items;
        for (const QJsonValue &id : bodyObject(request).value("unitIds").toArray()) {
            if (const std::optional<QJsonObject> word = saved(id.toString()))
                items.append(QJsonObject {
                    { "unitId", id.toString() }, { "detail", detailOf(*word) }, { "extensions", QJsonArray {} } });
        }
        return envelope(QJsonObject { { "items", items } });
    }
    // Nothing is prepared or stored; the answer counts the ids in the request, repeats included.
    if (path == "/api/vocabulary/practice/session-warm" && request.method == "POST")
        return envelope(QJsonObject { { "queued", bodyObject(request).value("unitIds").toArray().size() } });
    if (path.startsWith(wordsPath) && path.endsWith("/detail") && request.method == "GET") {
        // The cut drops the prefix and the seven characters of /detail, so words/u-5/detail leaves
        // u-5.
        const QString unitId
            = QUrl::fromPercentEncoding(path.mid(wordsPath.size(), path.size() - wordsPath.size() - 7));
        const std::optional<QJsonObject> word = saved(unitId);
        if (!word)
            return failure(404, "NOT_FOUND", QStringLiteral("no such word"));
        return envelope(
            QJsonObject { { "detailReady", true }, { "detail", detailOf(*word) }, { "extensions", QJsonArray {} } });
    }
    return std::nullopt;
}

// Spoken audio of any text in any voice: a tone as long as the text would take to say.
std::optional<LoopbackServer::Response> BackendEmulator::State::speech(const Request &request)
{
    if (request.path != "/api/tts/stream" || request.method != "GET")
        return std::nullopt;
    // Trimmed before the check, so a text of spaces is refused like a missing one.
    const QString text = request.query().queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded).trimmed();
    if (text.isEmpty() || request.query().queryItemValue(QStringLiteral("voice")).isEmpty())
        return failure(400, "INVALID_ARGUMENT", QStringLiteral("text and voice are required"));
    // For hello, 5 characters, this is 300 + 300 = 600 ms. From 45 characters on the tone stays at
    // 3000 ms.
    const int milliseconds = int(std::min<qsizetype>(300 + 60 * text.size(), 3000));
    return Response::text(200, toneMp3(milliseconds), "audio/mpeg");
}

std::optional<LoopbackServer::Response> BackendEmulator::State::sharing(const Request &request, const QString &uid)
{
    static const QByteArray sharesPath = "/api/share/library";
    const QByteArray &path = request.path;
    Account &a = accounts[uid];
    if (path == "/api/share/mine") {
        // The account's shares, newest first, each under its library's name.
        QJsonArray mine;
        // Shares are appended as they are made, so walking the list backwards gives the order
        // wanted.
        for (auto share = a.shares.crbegin(); share != a.shares.crend(); ++share) {
            QString name;
            // The name is read from the group as it is now, so a rename shows here. A share whose
            // group is gone has an empty name.
            for (const QJsonObject &g : std::as_const(a.groups)) {
                if (g.value("id") == share->value("groupId"))
                    name = g.value("name").toString();
            }
            mine.append(QJsonObject { { "shareId", share->value("shareId") }, { "token", share->value("token") },
                { "url", share->value("url") }, { "libraryName", name }, { "createdAt", share->value("createdAt") },
                { "status", share->value("status").toString(QStringLiteral("active")) }, { "importCount", 0 },
                { "viewCount", 0 } });
        }
        return envelope(QJsonObject { { "shares", mine } });
    }
    if (path == sharesPath && request.method == "POST") {
        const QString groupId = bodyObject(request).value("groupId").toString();
        // Token and share id come from the same counter, token first: with the counter at 7 they
        // are shareCode8 and share-9.
        const QString token = nextId(QStringLiteral("shareCode"));
        const QJsonObject share { { "shareId", nextId(QStringLiteral("share-")) }, { "token", token },
            { "groupId", groupId }, { "url", QString(u"https://lexo.example/share/" + token) },
            { "shareText", QString(u"复制口令打开 Lexo：" + token) } };
        // The stored copy has a creation time for the list of the account's own shares; the answer
        // to this request goes without it.
        QJsonObject kept = share;
        kept.insert("createdAt", nowText());
        a.shares.append(kept);
        return envelope(share);
    }
    if (!path.startsWith(QByteArray(sharesPath + '/')))
        return std::nullopt;
    const QList<QByteArray> parts = path.mid(sharesPath.size() + 1).split('/');
    const QString code = QUrl::fromPercentEncoding(parts.value(0));
    // All accounts are searched, because a share is kept with its owner and the account asking is
    // usually another one.
    for (const Account &owner : std::as_const(accounts)) {
        for (const QJsonObject &share : owner.shares) {
            // A path may name a share by its token or by its share id.
            if (share.value("token").toString() != code && share.value("shareId").toString() != code)
                continue;
            const QString groupId = share.value("groupId").toString();
            // Read from the owner's group at this moment, so a share shows later changes to the
            // library. The list is a copy and stays valid when an import changes the words of the
            // same account.
            const QList<QJsonObject> words = owner.words.value(groupId);
            QString name;
            for (const QJsonObject &g : owner.groups) {
                if (g.value("id").toString() == groupId)
                    name = g.value("name").toString();
            }
            // A bare code asks for a preview, which changes nothing and reduces each word to its
            // content and primary translation. isAuthenticated describes the account asking,
            // displayName the owner.
            if (parts.size() == 1) {
                QJsonArray preview;
                for (const QJsonObject &w : words)
                    preview.append(QJsonObject {
                        { "content", w.value("content") }, { "primaryTranslation", w.value("primaryTranslation") } });
                return envelope(QJsonObject {
                    { "library", QJsonObject { { "name", name }, { "wordCount", double(words.size()) } } },
                    { "owner",
                        QJsonObject { { "displayName",
                            owner.settings.value("profile")
                                .toObject()
                                .value("nickname")
                                .toString(QStringLiteral("Lexo 用户")) } } },
                    { "viewerState", QJsonObject { { "isAuthenticated", !accounts[uid].anonymous } } },
                    { "words", preview } });
            }
            if (parts.value(1) == "import") {
                // The importing account gets a group of its own under the owner's group name. The
                // words are copied with their unit ids unchanged.
                const QString target = nextId(QStringLiteral("g-"));
                const QString now = nowText();
                a.groups.append(QJsonObject { { "id", target }, { "name", name }, { "color", "#5B8DEF" },
                    { "isFolder", false }, { "isSystem", false }, { "sortOrder", double(a.groups.size() + 1) },
                    { "createdAt", now }, { "updatedAt", now } });
                a.words.insert(target, words);
                announce(uid, request, QStringLiteral("library.changed"), { { "libraryId", target } });
                return envelope(QJsonObject { { "alreadyImported", false }, { "imported", double(words.size()) },
                    { "libraryName", name }, { "targetGroupId", target } });
            }
            if (parts.value(1) == "revoke") {
                const QJsonValue shareId = share.value("shareId");
                for (QJsonObject &mine : a.shares) {
                    if (mine.value("shareId") == shareId)
                        mine.insert("status", QStringLiteral("revoked"));
                }
                return envelope(QJsonObject { { "shareId", shareId }, { "status", "revoked" } });
            }
        }
    }
    // Reached for an unknown code and also for an unknown action on a known share.
    return failure(404, "SHARE_NOT_FOUND", QStringLiteral("分享不存在"));
}

std::optional<LoopbackServer::Response> BackendEmulator::State::streams(const Request &request, const QString &uid)
{
    const QByteArray &path = request.path;
    if (path == "/api/events/stream") {
        // Must be appended in the order in which the server holds the streams, since the place in
        // this list is the index that announce and the heartbeat write to. The opening line below
        // starts with a colon, which the event stream format treats as a comment.
        eventStreams.append(uid);
        return Response::eventStream({ ": hello\n\n" });
    }
    if (path == "/api/vocabulary/quick-translate/stream") {
        const QString query = request.queryValue(QStringLiteral("q"));
        // size counts UTF-16 units, and a query of exactly the maximum length is let through.
        if (query.size() > maxQueryLength)
            return failure(400, "INPUT_TOO_LONG", QStringLiteral("输入内容过长（最多 %1 个字符）").arg(maxQueryLength));
        const QString translation = translationOf(query);
        QList<QJsonObject> lines;
        // The prefix grows by two characters: hello gives h and hel, and the done line carries the
        // whole. A translation of one character has no partial line.
        for (qsizetype end = 1; end < translation.size(); end += 2)
            lines.append(
                { { "type", "partial" }, { "partial", QJsonObject { { "translation", translation.left(end) } } } });
        QJsonObject result = EmulatorWord::lookup(query, translation).translateResult();
        // A text the account's library holds already is reported with the group that holds it.
        const Account &a = accounts[uid];
        // Letter case and spaces around the query are ignored. When several groups hold the text,
        // the last one in list order is named.
        for (const QJsonObject &group : a.groups) {
            for (const QJsonObject &word : a.words.value(group.value("id").toString())) {
                if (word.value("content").toString().compare(query.trimmed(), Qt::CaseInsensitive) == 0)
                    result.insert("alreadyInLibraryGroupName", group.value("name"));
            }
        }
        lines.append({ { "type", "done" }, { "result", result } });
        // A held answer does not use streamDelay or cutStreams; what it leaves out is the done
        // line.
        if (holdTranslations)
            return heldUntilReleased(lines);
        return ndjson(lines);
    }
    if (path == "/api/vocabulary/preview/stream") {
        const QString content = bodyObject(request).value("content").toString();
        QList<QJsonObject> lines = EmulatorWord::lookup(content).previewFields();
        // Added even when the lexicon entry gives no fields, so the client still learns that the
        // stream is complete.
        lines.append({ { "type", "done" } });
        return ndjson(lines);
    }
    if (path == "/api/chat/mobile-stream") {
        // A conversation goes on only for the account that started it.
        const QJsonObject body = bodyObject(request);
        QString conversation = body.value("conversationId").toString();
        // Recorded before the check below, so ids that are refused are in the list too.
        chatConversationsSent.append(conversation);
        Account &a = account(uid);
        // An empty id starts a conversation, and the start line tells the client the id to send
        // with its next message.
        if (conversation.isEmpty()) {
            conversation = nextId(QStringLiteral("conv-"));
            a.conversations.append(conversation);
        } else if (!a.conversations.contains(conversation)) {
            return failure(404, "NOT_FOUND", QStringLiteral("no such conversation"));
        }
        const QString question = body.value("message").toString();
        // The reply comes as two deltas that the client has to join, the first of them repeating
        // the question.
        return ndjson({ { { "type", "start" }, { "conversationId", conversation } },
            { { "type", "text" }, { "delta", QString(u"关于「" + question + u"」：") } },
            { { "type", "text" }, { "delta", QStringLiteral("`apple` 是苹果。") } }, { { "type", "done" } } });
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------

BackendEmulator::BackendEmulator(LoopbackServer &server)
    : m_server(server)
    , m_state(std::make_shared<State>())
{
    // Set before the handler is installed, because a request may announce events through this
    // pointer at once.
    m_state->server = &server;
    // The lambda holds its own share of the state, so the state lives at least as long as the
    // handler.
    server.setHandler([state = m_state](const LoopbackServer::Request &request) { return state->answer(request); });
    m_heartbeat.setInterval(20000);
    QObject::connect(&m_heartbeat, &QTimer::timeout, [this] {
        qsizetype streams = 0;
        // The places are noted under the lock and the pings written after it. A stream that joins
        // in between gets its first ping at the next beat.
        QSet<int> held;
        {
            QMutexLocker lock(&m_state->mutex);
            streams = m_state->eventStreams.size();
            for (qsizetype i = 0; i < streams; ++i) {
                if (m_state->eventStreams.at(i) == State::heldTranslation)
                    held.insert(int(i));
            }
        }
        for (qsizetype i = 0; i < streams; ++i) {
            // Held translations carry JSON lines, in which a ping would not parse, so they are
            // passed over.
            if (!held.contains(int(i)))
                m_server.write(": ping\n\n", int(i));
        }
    });
    m_heartbeat.start();
}

BackendEmulator::~BackendEmulator()
{
    // The handler holds the state by itself, so without this the server would go on answering
    // after the emulator is gone.
    m_server.setHandler({});
}

namespace {

void seedProfile(QJsonObject &settings, const QString &nickname, const QString &avatarId)
{
    // value returns a copy, so the changed profile has to be put back at the end. Entries such as
    // nativeLanguage stay.
    QJsonObject profile = settings.value("profile").toObject();
    // An empty nickname leaves the key out, and a shared library then shows the fallback name for
    // its owner.
    if (!nickname.isEmpty())
        profile.insert("nickname", nickname);
    if (!avatarId.isEmpty())
        profile.insert("avatarId", avatarId);
    settings.insert("profile", profile);
}

} // namespace

QString BackendEmulator::addEmailAccount(const QString &email, const QString &nickname, const QString &avatarId)
{
    QMutexLocker lock(&m_state->mutex);
    // Without a uid this makes a new account. No tokens are issued, so the app still has to sign
    // in with the e-mail and the code.
    State::Account &a = m_state->permanent(false, email);
    seedProfile(a.settings, nickname, avatarId);
    return a.uid;
}

QString BackendEmulator::addPhoneAccount(const QString &phone, const QString &nickname, const QString &avatarId)
{
    QMutexLocker lock(&m_state->mutex);
    // The number goes into phone, where the China sign-in looks, and the uid begins with cn-user-.
    State::Account &a = m_state->permanent(true, phone);
    seedProfile(a.settings, nickname, avatarId);
    return a.uid;
}

void BackendEmulator::addTurn(const QString &uid, const QString &word, const QString &translation)
{
    QMutexLocker lock(&m_state->mutex);
    State::Account &a = m_state->account(uid);
    const QString clientId = m_state->nextId(QStringLiteral("seed-turn-"));
    // A minute apart, in the order added, the newest well in the past.
    const qint64 created = QDateTime::currentMSecsSinceEpoch() - 60000 * (100 - a.turns.size());
    // The first turn of an empty account lies 100 minutes back and the second 99, so stored order
    // and time order agree. The fields follow what the timeline POST stores, with the same id made
    // from clientId.
    a.turns.append(
        QJsonObject { { "id", QString(u"s-" + clientId) }, { "clientId", clientId }, { "clientCreatedAt", created },
            { "serverCreatedAt", double(created) / 1000.0 }, { "updatedAt", double(created) }, { "source", "text" },
            { "synced", true }, { "word", word }, { "translation", translation } });
}

QString BackendEmulator::addLibrary(
    const QString &uid, const QString &name, const QList<QPair<QString, QString>> &words)
{
    QMutexLocker lock(&m_state->mutex);
    // An unknown uid gets an account here, as account creates what is missing.
    return m_state->addLibrary(m_state->account(uid), name, words);
}

void BackendEmulator::startNewSessionsWith(const QString &name, const QList<QPair<QString, QString>> &words)
{
    QMutexLocker lock(&m_state->mutex);
    // Read by newAnonymous, so sessions that exist already keep their libraries as they are.
    m_state->starterName = name;
    m_state->starterWords = words;
}

QStringList BackendEmulator::chatConversationsSent() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->chatConversationsSent;
}

QString BackendEmulator::addWord(const QString &groupId, const QString &word, const QString &translation)
{
    QMutexLocker lock(&m_state->mutex);
    // The caller gives no uid, so the account is found by the group it holds. When none holds it
    // nothing is stored and the result is empty.
    for (State::Account &a : m_state->accounts) {
        const bool holds = std::any_of(a.groups.cbegin(), a.groups.cend(),
            [&](const QJsonObject &group) { return group.value("id").toString() == groupId; });
        if (!holds)
            continue;
        // Unlike a word saved by a request, this one is not announced to open event streams.
        const QJsonObject saved = m_state->savedWord(word, translation, QStringLiteral("word"));
        a.words[groupId].append(saved);
        return saved.value("id").toString();
    }
    return {};
}

void BackendEmulator::failNext(const QByteArray &path, int status, int count)
{
    QMutexLocker lock(&m_state->mutex);
    // Replaces an earlier switch for the path, even one with failures left. The path must equal
    // request.path exactly.
    m_state->failures.insert(path, { status, count });
}

void BackendEmulator::expireTokens()
{
    QMutexLocker lock(&m_state->mutex);
    // Pairs issued later get a higher serial and pass. Refresh tokens are judged by refreshFloor,
    // so a client can still renew its session.
    m_state->accessFloor = m_state->serial;
}

void BackendEmulator::revokeRefreshTokens()
{
    QMutexLocker lock(&m_state->mutex);
    // Access tokens already issued go on working. With expireTokens called as well, a client has
    // to sign in again.
    m_state->refreshFloor = m_state->serial;
}

void BackendEmulator::setStreamDelay(int ms)
{
    QMutexLocker lock(&m_state->mutex);
    // Applies to line streams answered from now on, not to event streams or held translations.
    m_state->streamDelay = ms;
}

void BackendEmulator::setCutStreams(bool cut)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->cutStreams = cut;
}

void BackendEmulator::setAnswerDelay(const QByteArray &path, int ms)
{
    QMutexLocker lock(&m_state->mutex);
    // Zero or less takes the delay away. answer uses the greater of this value and the response's
    // own delay.
    if (ms > 0)
        m_state->answerDelays.insert(path, ms);
    else
        m_state->answerDelays.remove(path);
}

void BackendEmulator::holdTranslationEnds(bool hold)
{
    QMutexLocker lock(&m_state->mutex);
    // Turning this off does not end the streams already held; releaseTranslations does that.
    m_state->holdTranslations = hold;
}

void BackendEmulator::releaseTranslations()
{
    QMap<int, QByteArray> ends;
    {
        QMutexLocker lock(&m_state->mutex);
        // The map is emptied under the lock, so a second call does not send the same ends again.
        // The writes come after unlocking.
        ends = std::exchange(m_state->heldTranslationEnds, {});
    }
    // Each stream gets its done line and is then finished. Its marker stays in eventStreams, which
    // keeps the places of later streams right.
    for (auto end = ends.cbegin(); end != ends.cend(); ++end) {
        m_server.write(end.value(), end.key());
        m_server.finish(end.key());
    }
}

LoopbackServer::Response BackendEmulator::answer(const LoopbackServer::Request &request)
{
    // Takes the same way as a request through the server, with its lock, its refusals and its
    // changes to the state.
    return m_state->answer(request);
}

QString BackendEmulator::accountOf(const LoopbackServer::Request &request) const
{
    QMutexLocker lock(&m_state->mutex);
    std::optional<LoopbackServer::Response> refusal;
    // The refusal is dropped, so a missing, unknown or expired token gives an empty string and
    // leaves no trace in refusals.
    return m_state->authorise(request, refusal);
}

QList<QJsonObject> BackendEmulator::turns(const QString &uid) const
{
    QMutexLocker lock(&m_state->mutex);
    // value gives a default account for an unknown uid without creating it, so the result is then
    // an empty list.
    return m_state->accounts.value(uid).turns;
}

QList<QJsonObject> BackendEmulator::words(const QString &uid, const QString &groupId) const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->accounts.value(uid).words.value(groupId);
}

QJsonObject BackendEmulator::settings(const QString &uid) const
{
    QMutexLocker lock(&m_state->mutex);
    // For an unknown uid these are the default settings, since a default account carries them.
    return m_state->accounts.value(uid).settings;
}

QList<QByteArray> BackendEmulator::refusals() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->refusals;
}

QStringList BackendEmulator::anonymousAccounts() const
{
    QMutexLocker lock(&m_state->mutex);
    // Still lists sessions that have since become permanent accounts.
    return m_state->anonymous;
}

QStringList BackendEmulator::openEventStreams() const
{
    QStringList accounts;
    {
        QMutexLocker lock(&m_state->mutex);
        accounts = m_state->eventStreams;
    }
    // The server holds the event streams in the order they were answered, as they are listed here.
    const QList<bool> open = m_server.heldStreamsOpen();
    QStringList openAccounts;
    // Both lengths are checked, because the two lists are read at different moments and may differ
    // in size. An account with two open streams appears twice.
    for (qsizetype i = 0; i < accounts.size() && i < open.size(); ++i) {
        if (open.at(i) && accounts.at(i) != State::heldTranslation)
            openAccounts.append(accounts.at(i));
    }
    return openAccounts;
}

} // namespace lexo::test
