/*
 * Sends JSON or form bodies as HTTP POSTs and returns the JSON object of the answer, or throws an
 * IdentitySdkError. The two public entry points just encode their body and pass it to send, which
 * makes the request, awaits the reply and sorts the outcome in a fixed order: no complete HTTP
 * answer, then an error status, then an unreadable body. Error bodies go through serviceErrorOf,
 * so no more than their leading word reaches the exception.
 */
#include "LexoPlatform/IdentityHttp.h"

#include "LexoPlatform/IdentitySdkError.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace lexo {

namespace {

// The leading machine word of a service error ("INVALID_ID_TOKEN : …" → "INVALID_ID_TOKEN"), so that
// free text after it never reaches a log.
QString errorWord(const QString &message)
{
    // Spaces and colons are outside the set, so the match ends at the first of them; a message
    // that is empty or starts with another character becomes UNKNOWN.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_.\\-]+"));
    const auto match = word.match(message.trimmed());
    return match.hasMatch() ? match.captured(0) : QStringLiteral("UNKNOWN");
}

QString serviceErrorOf(const QByteArray &body)
{
    // A body that is not JSON gives a null document and thus an empty object, so it falls through
    // to UNKNOWN.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const QJsonValue error = object.value(QLatin1String("error"));
    if (error.isObject()) // identity service: {"error": {"code": 400, "message": "TOKEN_EXPIRED"}}
        return errorWord(error.toObject().value(QLatin1String("message")).toString());
    if (error.isString()) // OAuth: {"error": "invalid_grant", "error_description": "…"}
        return errorWord(error.toString());
    return QStringLiteral("UNKNOWN");
}

} // namespace

IdentityHttp::IdentityHttp(int timeoutMs)
    : m_manager(std::make_unique<QNetworkAccessManager>())
    , m_timeoutMs(timeoutMs)
{
}

IdentityHttp::~IdentityHttp() = default;

QCoro::Task<QJsonObject> IdentityHttp::postJson(QUrl url, QJsonObject body, Headers headers)
{
    return send(
        std::move(url), "application/json", QJsonDocument(body).toJson(QJsonDocument::Compact), std::move(headers));
}

QCoro::Task<QJsonObject> IdentityHttp::postForm(QUrl url, Fields fields, Headers headers)
{
    return send(std::move(url), "application/x-www-form-urlencoded", formEncode(fields), std::move(headers));
}

QByteArray IdentityHttp::formEncode(const Fields &fields)
{
    QByteArrayList pairs;
    // A '+' has to become %2B because form decoders read a bare one as a space.
    for (const auto &[name, value] : fields)
        pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join('&');
}

QCoro::Task<QJsonObject> IdentityHttp::send(QUrl url, QByteArray contentType, QByteArray body, Headers headers)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setTransferTimeout(m_timeoutMs);
    // The coroutine may resume inside a signal of the reply, where deleting it at once would be
    // unsafe; deleteLater waits for the event loop, and also runs when a throw below unwinds.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_manager->post(request, body), [](QNetworkReply *r) { r->deleteLater(); });
    co_await reply.get();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    const bool success = status >= 200 && status <= 299;
    // Qt sets a reply error for statuses such as 400 too, so the error alone cannot decide. A
    // missing status attribute reads as 0.
    if (status == 0 || (success && reply->error() != QNetworkReply::NoError)) {
        // No HTTP answer, or one cut short. We never abort on our own, so a cancel here is the transfer timeout.
        const auto error = reply->error();
        // The enumerator's name, such as ConnectionRefusedError, is used because errorString can
        // contain the host or URL.
        const QString name = error == QNetworkReply::OperationCanceledError
            ? QString::fromUtf8("timed out")
            : QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
        throw IdentitySdkError(IdentitySdkError::Code::network, QString::fromUtf8("network error: ") + name);
    }
    if (!success) {
        // A 400 with the message "TOKEN_EXPIRED : x" is described as "TOKEN_EXPIRED (HTTP 400)".
        throw IdentitySdkError(IdentitySdkError::Code::rejected,
            serviceErrorOf(answer) + QString::fromUtf8(" (HTTP ") + QString::number(status) + QLatin1Char(')'));
    }
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(answer, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw IdentitySdkError(
            IdentitySdkError::Code::invalidResponse, QString::fromUtf8("answer is not a JSON object"));
    co_return document.object();
}

} // namespace lexo
