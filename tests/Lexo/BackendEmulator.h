/*
 * Answers the application's requests with canned replies, chosen by path alone except for one
 * route that also looks at the method. The constructor hooks `answer` into the server; from then
 * on each request is matched from top to bottom and the first match replies. Nothing is remembered
 * between requests, so repeated calls get the same account and tokens.
 */
#pragma once

#include "support/FakeJwt.h"
#include "support/LoopbackServer.h"
#include "support/TestData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lexo::test {

// The backend and the identity service of one test as the application sees them on the loopback
// server: an anonymous sign-up, token refresh, sync-user, the user's settings, an empty group list,
// the China edition's anonymous pair, and a live event stream held open.
class BackendEmulator {
public:
    // The handler captures nothing, so it does not depend on this object's lifetime.
    explicit BackendEmulator(LoopbackServer &server)
    {
        server.setHandler([](const LoopbackServer::Request &request) { return answer(request); });
    }

    // The uid goes into both `user_id` and `sub`, so a reader of either claim finds the same
    // account.
    static QString idToken(const QString &uid)
    {
        return fakeJwt(QJsonObject { { QStringLiteral("user_id"), uid }, { QStringLiteral("sub"), uid },
            { QStringLiteral("firebase"),
                QJsonObject { { QStringLiteral("sign_in_provider"), QStringLiteral("anonymous") } } } });
    }

    static LoopbackServer::Response answer(const LoopbackServer::Request &request)
    {
        using Response = LoopbackServer::Response;
        const QByteArray path = request.path;
        const auto json = [](const QJsonObject &object) {
            return Response::json(200, QJsonDocument(object).toJson(QJsonDocument::Compact));
        };
        // `data` is pasted in unescaped and must already be valid JSON: `[]` becomes
        // `{"success":true,"data":[]}`.
        const auto envelope = [](const QByteArray &data) {
            return Response::json(200, QByteArray(R"({"success":true,"data":)") + data + '}');
        };
        // The identity routes are matched by their ending, so the prefix in the configured base
        // URL does not matter.
        if (path.endsWith("accounts:signUp")) {
            // The lifetime is a string here and in the refresh reply, but a number in the China
            // pair.
            return json({ { "idToken", idToken(QStringLiteral("anon-uid-1")) }, { "refreshToken", "refresh-1" },
                { "expiresIn", "3600" }, { "localId", "anon-uid-1" } });
        }
        // A refresh names the same uid as the sign-up, so the account survives it.
        if (path.endsWith("/token")) {
            return json({ { "access_token", idToken(QStringLiteral("anon-uid-1")) },
                { "id_token", idToken(QStringLiteral("anon-uid-1")) }, { "refresh_token", "refresh-1" },
                { "expires_in", "3600" }, { "user_id", "anon-uid-1" } });
        }
        if (path == "/api/auth/sync-user")
            return envelope("{}");
        if (path == "/api/user/settings")
            return envelope(testDataJson(QStringLiteral("replies/user-settings.json")).trimmed());
        if (path == "/api/vocabulary/favorites/groups")
            return envelope("[]");
        if (path == "/api/capture/timeline")
            return envelope(R"({"items":[]})");
        // Replies without the envelope; a method other than GET gets an empty object and changes
        // nothing a later GET returns.
        if (path == "/api/vocabulary/listening/archive")
            return request.method == "GET" ? json({ { "archivedUnitIds", QJsonArray { "item-1" } } }) : json({});
        // A line that starts with a colon is a comment in an event stream: the client receives
        // bytes but no event.
        if (path == "/api/events/stream")
            return Response::eventStream({ ": hello\n\n" });
        if (path == "/api/auth/cn/anonymous") {
            return envelope(QJsonDocument(QJsonObject { { "accessToken", fakeJwt({ { "sub", "cn-anon-1" } }) },
                                              { "refreshToken", "cn-refresh-1" }, { "expiresIn", 3600 } })
                                .toJson(QJsonDocument::Compact));
        }
        // An unlisted path fails visibly with a 404, so a new call in the application needs a
        // route above.
        return Response::json(404, R"({"success":false,"error":{"code":"NOT_FOUND"}})");
    }
};

} // namespace lexo::test
