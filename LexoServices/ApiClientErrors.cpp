// Error mapping of streamed and uploaded replies: the server's error body and its codes.
#include "ApiClient.h"

#include "LexoServices/HttpTransfer.h"

#include "domain/AuthError.h"
#include "domain/DomainError.h"
#include "domain/JsonCoding.h"
#include "domain/NetworkError.h"

namespace lexo {

namespace {

// Counted in bytes, not characters. It ends the reading in streamError() and cuts the body in
// uploadError().
constexpr qsizetype errorBodyLimit = 1024;

const QString &defaultMessage()
{
    // Stands in when a body has a code but no message at either level.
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
        return {reader.optional<QString>("code"), reader.optional<QString>("message"),
                reader.optional<QString>("field")};
    }
};

struct Meta {
    std::optional<NestedError> error;

    static Meta fromJson(const QJsonValue &value) { return {JsonReader(value).optional<NestedError>("error")}; }
};

}  // namespace

// The nested error wins over the top level for code and message, and the field comes from it
// alone. {"code": "A", "error": "x", "meta": {"error": {"code": "B"}}} gives code B, message "x"
// and no field.
ApiClient::ErrorBody ApiClient::parseErrorBody(const QString &text)
{
    std::optional<QString> code;
    std::optional<QString> error;
    std::optional<Meta> meta;
    try {
        const JsonReader envelope(json::parseData(text.toUtf8()));
        code = envelope.optional<QString>("code");
        error = envelope.optional<QString>("error");
        meta = envelope.optional<Meta>("meta");
    } catch (const JsonDecodingError &) {
        // One undecodable key discards the whole body, including a code already read.
        return {};
    }
    const std::optional<NestedError> nested = meta ? meta->error : std::nullopt;
    const std::optional<QString> nestedCode = nested ? nested->code : std::nullopt;
    // Without a code the message is dropped too. Past this point both are set, which lets
    // mapStatus() dereference the message wherever it found a code.
    if (!nestedCode && !code)
        return {};
    std::optional<QString> message = nested ? nested->message : std::nullopt;
    if (!message)
        message = error.value_or(defaultMessage());
    return {nestedCode ? nestedCode : code, message, nested ? nested->field : std::nullopt};
}

// Returns the error as a clone for the caller to throw or keep. Order matters: 401 is settled
// first, whatever its body says, then the known codes of other 4xx replies, and the rest keeps its
// status and text as httpStatus.
std::unique_ptr<LexoError> ApiClient::mapStatus(int status, const QString &text)
{
    if (status == 401)
        return AuthError::tokenExpired().clone();
    if (status >= 400 && status <= 499) {
        const ErrorBody body = parseErrorBody(text);
        // Without a field the code takes its place: INVALID_JSON alone is reported with
        // "INVALID_JSON" as the field.
        if (body.code && isInvalidInputCode(*body.code))
            return DomainError::invalidInput(body.field.value_or(*body.code), *body.message).clone();
        // An absent code compares unequal, so it falls through to httpStatus.
        if (body.code == u"LIBRARY_FULL")
            return DomainError::businessRule(*body.code, *body.message).clone();
    }
    return NetworkError::httpStatus(status, text).clone();
}

QCoro::Task<std::unique_ptr<LexoError>> ApiClient::streamError(int status, HttpTransfer &transfer)
{
    QByteArray bytes;
    // The last chunk may overshoot: two chunks of 700 bytes give 1400, which uploadError() cuts to
    // 1024.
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

}  // namespace lexo
