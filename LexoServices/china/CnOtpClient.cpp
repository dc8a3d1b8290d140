/*
 * Sends the China edition's phone-code and token calls as JSON POSTs and turns the answers into
 * typed results. Each public call picks a path and a body, awaits post() for the bytes of a
 * successful answer and hands them to decode(), which unwraps the response envelope. post() throws
 * NetworkError for a bad URL, a transport failure or a non-success status, decode() for JSON of
 * the wrong shape. Tokens are returned to the caller and not kept here.
 */
#include "LexoServices/china/CnOtpClient.h"

#include "LexoServices/api/HttpSession.h"
#include "LexoServices/api/TransportError.h"

#include "LexoPlatform/LexoLog.h"

#include "domain/errors/NetworkError.h"
#include "domain/json/ApiEnvelope.h"
#include "domain/json/JsonCoding.h"
#include "domain/json/JsonDecodingError.h"
#include "domain/json/JsonReader.h"

#include <QJsonDocument>

namespace lexo {

namespace {

// Built outside the coroutines: g++ 12 miscompiles braced lists inside them.
QJsonObject oneField(const char *key, const QString &value)
{
    return QJsonObject { { QLatin1String(key), value } };
}

} // namespace

CnTokenPairResponse CnTokenPairResponse::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // expiresIn is a duration, while CnTokenSet keeps an absolute Unix time, so a caller that
    // stores the pair must add the current time: 3600 received at 1000 expires at 4600.
    return { r.required<QString>("accessToken"), r.required<QString>("refreshToken"), r.required<double>("expiresIn") };
}

CnOtpClient::Sent CnOtpClient::Sent::fromJson(const QJsonValue &value)
{
    return { JsonReader(value).required<bool>("sent") };
}

CnOtpClient::CnOtpClient(QUrl baseURL, std::shared_ptr<HttpSession> session)
    : m_baseURL(std::move(baseURL))
    , m_session(std::move(session))
{
}

template <typename T> T CnOtpClient::decode(const QString &path, const QByteArray &data)
{
    try {
        return fromJsonData<ApiEnvelope<T>>(data).data;
    } catch (const JsonDecodingError &error) {
        LexoLog::error(
            LexoLog::auth(), u"CN otp decode failed · path=%{public}s · %{public}s", { path, error.description() });
        // Callers see one error family: the JSON error becomes a NetworkError whose text starts
        // with the type that failed to decode.
        throw NetworkError::decodingFailed(QString(typeDisplayName<T>() % u": " % error.description()));
    }
}

// The parameter is taken by value because the coroutine frame then owns it; a reference could
// dangle once the call suspends at co_await.
QCoro::Task<> CnOtpClient::sendSMS(QString phoneNumber)
{
    const QString path = QString::fromLatin1("/api/auth/cn/sms/send");
    const QByteArray data = co_await post(path, oneField("phoneNumber", phoneNumber), std::nullopt);
    (void)decode<Sent>(path, data); // {"sent": false} is still an answer
}

QCoro::Task<CnTokenPairResponse> CnOtpClient::verifySMS(
    QString phoneNumber, QString code, std::optional<QString> bearer)
{
    const QString path = QString::fromLatin1("/api/auth/cn/sms/verify");
    QJsonObject body;
    body.insert(QString::fromLatin1("phoneNumber"), phoneNumber);
    body.insert(QString::fromLatin1("code"), code);
    const QByteArray data = co_await post(path, body, bearer);
    co_return decode<CnTokenPairResponse>(path, data);
}

QCoro::Task<CnTokenPairResponse> CnOtpClient::refreshToken(QString refreshToken)
{
    const QString path = QString::fromLatin1("/api/auth/cn/token/refresh");
    const QByteArray data = co_await post(path, oneField("refreshToken", refreshToken), std::nullopt);
    co_return decode<CnTokenPairResponse>(path, data);
}

QCoro::Task<CnTokenPairResponse> CnOtpClient::signInAnonymously()
{
    const QString path = QString::fromLatin1("/api/auth/cn/anonymous");
    const QByteArray data = co_await post(path, QJsonObject {}, std::nullopt);
    co_return decode<CnTokenPairResponse>(path, data);
}

QCoro::Task<QByteArray> CnOtpClient::post(QString path, QJsonObject body, std::optional<QString> bearer)
{
    QUrl url = m_baseURL;
    // Keeps the base URL's own path and avoids a doubled slash at the join: "/v1/" gives
    // "/v1/api/auth/cn/anonymous", and an empty path gives "/api/auth/cn/anonymous". The paths
    // passed in must start with a slash, since mid(1) drops the first character.
    url.setPath(url.path().endsWith(QLatin1Char('/')) ? url.path() + path.mid(1) : url.path() + path);
    if (!url.isValid() || url.isRelative())
        throw NetworkError::invalidURL(m_baseURL.toString() + path);

    HttpRequest request;
    request.url = url;
    request.method = HTTPMethod::post;
    request.timeoutInterval = std::chrono::seconds(60);
    request.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    if (bearer)
        request.setHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + bearer->toUtf8());
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);

    // Declared outside the try block so that the checks below can still read the answer.
    HttpSession::Fetched fetched;
    try {
        fetched = co_await m_session->data(request);
    } catch (const TransportError &error) {
        throw mapURLError(error);
    }
    // Must come before the status check, which dereferences the response.
    if (!fetched.response)
        throw NetworkError::invalidResponse();
    // An error answer never reaches decode(); its body travels as text in the exception beside the
    // status code.
    if (!fetched.response->isSuccess())
        throw NetworkError::httpStatus(
            fetched.response->statusCode, json::dataText(fetched.body, QStringConverter::Utf8));
    co_return QByteArray(fetched.body);
}

} // namespace lexo
