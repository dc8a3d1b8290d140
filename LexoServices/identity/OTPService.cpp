/*
 * Sends one-time codes and exchanges them for custom tokens through three POST endpoints. Each
 * call trims its input, builds a body struct, turns it into JSON and awaits the API client, then
 * returns the data inside the ApiEnvelope. The service keeps no state between calls, so the e-mail
 * has to be given again with the code.
 */
#include "LexoServices/identity/OTPService.h"

#include "LexoServices/api/ApiClient.h"

#include "domain/errors/NetworkError.h"
#include "domain/json/ApiEnvelope.h"
#include "domain/json/JsonDecodingError.h"
#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

SendOTPResponse SendOTPResponse::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<QString>("expiresAt") };
}

VerifyOTPResponse VerifyOTPResponse::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The values fill the struct by position. All three are QString, so an order other than
    // customToken, uid, email would still compile and mix them up.
    return { r.required<QString>("customToken"), r.required<QString>("uid"), r.required<QString>("email") };
}

void OTPService::SendBody::writeJson(JsonWriter &w) const
{
    w.write("email", email);
    // The purpose travels as its text from the RawEnum table: OTPPurpose::login is sent as
    // "login".
    w.write("purpose", rawValue(purpose));
}

QJsonObject OTPService::SendBody::toJson() const
{
    // The keys are named in writeJson() alone, so a new field is added there and not here.
    return JsonWriter::objectOf(*this);
}

void OTPService::VerifySignupBody::writeJson(JsonWriter &w) const
{
    w.write("email", email);
    w.write("code", code);
    w.write("anonymousUid", anonymousUid);
}

QJsonObject OTPService::VerifySignupBody::toJson() const
{
    return JsonWriter::objectOf(*this);
}

void OTPService::VerifyLoginBody::writeJson(JsonWriter &w) const
{
    w.write("email", email);
    w.write("code", code);
}

QJsonObject OTPService::VerifyLoginBody::toJson() const
{
    return JsonWriter::objectOf(*this);
}

OTPService::OTPService(ApiClient &apiClient)
    : m_apiClient(apiClient)
{
}

// E-mail and code lose white space at both ends only: no case change and no checks here, the
// calling view model validates.
QCoro::Task<SendOTPResponse> OTPService::sendOTP(QString email, OTPPurpose purpose)
{
    const QJsonObject body = SendBody { email.trimmed(), purpose }.toJson();
    // The template argument names the expected answer, a SendOTPResponse wrapped in an envelope.
    const auto envelope = co_await m_apiClient.request<ApiEnvelope<SendOTPResponse>>(
        HTTPMethod::post, QString::fromLatin1("/api/auth/send-otp"), std::nullopt, QJsonValue(body));
    co_return envelope.data;
}

QCoro::Task<VerifyOTPResponse> OTPService::verifySignup(
    QString email, QString code, std::optional<QString> anonymousUid)
{
    // A code typed as " 123456 " is sent as "123456", while "123 456" keeps its inner space.
    // anonymousUid is passed on untrimmed, as it is an identifier and not typed text.
    const QJsonObject body = VerifySignupBody { email.trimmed(), code.trimmed(), anonymousUid }.toJson();
    const auto envelope = co_await m_apiClient.request<ApiEnvelope<VerifyOTPResponse>>(
        HTTPMethod::post, QString::fromLatin1("/api/auth/verify-otp-signup"), std::nullopt, QJsonValue(body));
    co_return envelope.data;
}

QCoro::Task<VerifyOTPResponse> OTPService::verifyLogin(QString email, QString code)
{
    // Unlike the sign-up body, this one has no anonymousUid: a login does not tell the backend
    // which anonymous user was there before.
    const QJsonObject body = VerifyLoginBody { email.trimmed(), code.trimmed() }.toJson();
    const auto envelope = co_await m_apiClient.request<ApiEnvelope<VerifyOTPResponse>>(
        HTTPMethod::post, QString::fromLatin1("/api/auth/verify-otp-login"), std::nullopt, QJsonValue(body));
    co_return envelope.data;
}

} // namespace lexo
