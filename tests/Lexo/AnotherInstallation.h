#pragma once

#include "emulator/BackendEmulator.h"
#include "support/LoopbackServer.h"

#include <QByteArray>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

namespace lexo::test {

// Another installation of the application, signed in to an account of the emulator over HTTP as the
// edition's code login does it (the e-mail code and the identity service's custom token; the SMS
// code in China). What it saves the emulator tells every other open event stream of the account.
class AnotherInstallation {
public:
    AnotherInstallation(const LoopbackServer &server, bool china, const QString &contact)
        : m_server(server)
    {
        const QString code = QString::fromLatin1(BackendEmulator::code);
        if (china) {
            const QJsonObject tokens
                = post("/api/auth/cn/sms/verify", QJsonObject { { "phoneNumber", contact }, { "code", code } })
                      .value("data")
                      .toObject();
            m_token = tokens.value("accessToken").toString().toUtf8();
            return;
        }
        const QString customToken
            = post("/api/auth/verify-otp-login", QJsonObject { { "email", contact }, { "code", code } })
                  .value("data")
                  .toObject()
                  .value("customToken")
                  .toString();
        m_token = post("/identitytoolkit/v1/accounts:signInWithCustomToken",
            QJsonObject { { "token", customToken }, { "returnSecureToken", true } })
                      .value("idToken")
                      .toString()
                      .toUtf8();
    }

    [[nodiscard]] bool isSignedIn() const { return !m_token.isEmpty(); }

    // Saves the word into the group; true once the emulator stored it.
    bool saveWord(const QString &groupId, const QString &word, const QString &translation)
    {
        const QJsonObject item { { "id", QString(u"other-" + word) }, { "originalText", word },
            { "translation", translation }, { "contentType", "word" } };
        const QJsonObject answer = post("/api/vocabulary/mobile-capture",
            QJsonObject { { "targetGroupId", groupId }, { "items", QJsonArray { item } } });
        return answer.value("savedItems").toArray().size() == 1;
    }

    // Deletes the word (its unit id) from the group; true once the emulator took it out.
    bool deleteWord(const QString &groupId, const QString &wordId)
    {
        const QByteArray path = "/api/vocabulary/favorites/groups/" + QUrl::toPercentEncoding(groupId) + "/words/"
            + QUrl::toPercentEncoding(wordId);
        return send("DELETE", path, {}).value("success").toBool();
    }

    // Deletes the group with its words; true once the emulator took it out.
    bool deleteGroup(const QString &groupId)
    {
        const QByteArray path = "/api/vocabulary/favorites/groups/" + QUrl::toPercentEncoding(groupId);
        return send("DELETE", path, {}).value("success").toBool();
    }

    // Renames the group; true once the emulator took the new name.
    bool renameGroup(const QString &groupId, const QString &name)
    {
        const QByteArray path = "/api/vocabulary/favorites/groups/" + QUrl::toPercentEncoding(groupId);
        return send("PUT", path, QJsonObject { { "name", name } }).value("data").toObject().value("name").toString()
            == name;
    }

private:
    QJsonObject post(const QByteArray &path, const QJsonObject &body) { return send("POST", path, body); }

    // The JSON answer to a request of `body`, with this installation's session and token; empty when
    // the answer is no JSON object.
    QJsonObject send(const QByteArray &method, const QByteArray &path, const QJsonObject &body)
    {
        QNetworkRequest request(m_server.url(QString::fromLatin1(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("X-Session-Id", "another-installation");
        if (!m_token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + m_token);
        QNetworkReply *reply
            = m_manager.sendCustomRequest(request, method, QJsonDocument(body).toJson(QJsonDocument::Compact));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    const LoopbackServer &m_server;
    QNetworkAccessManager m_manager;
    QByteArray m_token;
};

} // namespace lexo::test
