// Error mapping of streamed and uploaded replies: the server's error body and its codes.
#include "ApiClient.h"

#include "LexoServices/api/HttpTransfer.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/DomainError.h"
#include "domain/errors/NetworkError.h"
#include "domain/json/JsonCoding.h"

namespace lexo {

namespace {

// Counted in bytes: streamError stops reading once it holds this many, and uploadError cuts the
// body here before decoding. A JSON object cut in the middle no longer parses, so its code is lost
// and mapStatus falls back to the plain status error.
constexpr qsizetype errorBodyLimit = 1024;

const QString &defaultMessage()
{
    static const QString message = QStringLiteral("输入有误，请检查后重试");
    return message;
}

bool isInvalidInputCode(const QString &code)
{
    return code == u"INPUT_TOO_LONG" || code == u"INPUT_INVALID" || code == u"VALIDATION_ERROR"
        || code == u"INVALID_JSON";
}

// The nested error of {"meta": {"error": {"code", "message", "field"}}}; every key optional, a key of
// another type makes the body undecodable.
struct NestedError {
    std::optional<QString> code;
    std::optional<QString> message;
    std::optional<QString> field;

    static NestedError fromJson(const QJsonValue &value)
    {
        const JsonReader reader(value);
        return { reader.optional<QString>("code"), reader.optional<QString>("message"),
            reader.optional<QString>("field") };
    }
};

struct Meta {
    std::optional<NestedError> error;

    static Meta fromJson(const QJsonValue &value) { return { JsonReader(value).optional<NestedError>("error") }; }
};

} // namespace

// Prefers the nested error over the top level, key by key. For {"code": "A", "error": "x", "meta":
// {"error": {"code": "B", "field": "f"}}} the result is code B, message x, field f. The field has
// no top-level counterpart.
ApiClient::ErrorBody ApiClient::parseErrorBody(const QString &text)
{
    ErrorBody top;
    ErrorBody nested;
    try {
        const JsonReader envelope(json::parseData(text.toUtf8()));
        top.code = envelope.optional<QString>("code");
        top.message = envelope.optional<QString>("error");
        if (const std::optional<Meta> meta = envelope.optional<Meta>("meta"); meta && meta->error) {
            nested.code = meta->error->code;
            nested.message = meta->error->message;
            nested.field = meta->error->field;
        }
    } catch (const JsonDecodingError &) {
        return {};
    }
    ErrorBody parsed;
    parsed.code = nested.code ? nested.code : top.code;
    // A body without a code counts as no error body at all, even when it had a message.
    if (!parsed.code)
        return {};
    parsed.message = nested.message ? nested.message : top.message;
    // Keeps the rule that a set code comes with a set message; mapStatus dereferences the message
    // after checking the code alone.
    if (!parsed.message)
        parsed.message = defaultMessage();
    parsed.field = nested.field;
    return parsed;
}

std::unique_ptr<LexoError> ApiClient::mapStatus(int status, const QString &text)
{
    if (status == 401)
        return AuthError::tokenExpired().clone();
    // Bodies outside 4xx are not parsed: a 500 carrying INPUT_INVALID still becomes httpStatus
    // with its text.
    if (status >= 400 && status <= 499) {
        const ErrorBody body = parseErrorBody(text);
        // When the server names no field, the code stands in for it.
        if (body.code && isInvalidInputCode(*body.code))
            return DomainError::invalidInput(body.field.value_or(*body.code), *body.message).clone();
        if (body.code == u"LIBRARY_FULL")
            return DomainError::businessRule(*body.code, *body.message).clone();
    }
    return NetworkError::httpStatus(status, text).clone();
}

QCoro::Task<std::unique_ptr<LexoError>> ApiClient::streamError(int status, HttpTransfer &transfer)
{
    QByteArray bytes;
    // The last chunk may overshoot: two chunks of 700 bytes give 1400, which uploadError trims. An
    // empty chunk ends the body early.
    while (bytes.size() < errorBodyLimit) {
        const QByteArray chunk = co_await transfer.read();
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    co_return uploadError(status, bytes);
}

std::unique_ptr<LexoError> ApiClient::uploadError(int status, const QByteArray &body)
{
    // A character cut at the limit becomes U+FFFD, like any ill-formed sequence.
    return mapStatus(status, QString::fromUtf8(body.left(errorBodyLimit)));
}

} // namespace lexo
