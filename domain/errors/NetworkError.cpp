/*
 * Builds the transport and HTTP errors. The factories feed one private constructor, which asks
 * rowFor() for the texts: fixed kinds copy their table row, while httpStatus gets a row computed
 * from its status number. The base keeps that row and answers the text, retry and recovery
 * questions from it; code() and diagnostics() add what depends on the payload. Every row names a
 * recovery action, so LexoError's default rule is not consulted here.
 */
#include "domain/errors/NetworkError.h"

#include "domain/errors/ErrorRow.h"

#include <array>

namespace lexo {
namespace {

using NetKind = NetworkError::Kind;
using R = RecoveryAction;
constexpr QStringView kContactDeveloper = u"请稍后重试，若持续出现请联系开发者";

// httpStatus's row is made from its status (statusRow); this one holds the code prefix only.
constexpr std::array<ErrorRow, 8> kNetworkErrorRows = { {
    { u"network.timeout", u"请求超时", u"检查网络后重试", true, R::retry },
    { u"network.invalid_url", u"请求地址异常", kContactDeveloper, false, R::none },
    { u"network.http_", u"", u"", false, R::none },
    { u"network.decoding", u"数据格式异常", kContactDeveloper, false, R::none },
    { u"network.unknown", u"网络异常", u"请稍后重试", true, R::retry },
    { u"network.no_connection", u"网络未连接", u"检查网络后重试", true, R::checkNetwork },
    { u"network.invalid_response", u"服务器返回异常", kContactDeveloper, false, R::none },
    { u"network.cancelled", u"请求已取消", u"", false, R::none },
} };

// Statuses worth repeating: 429 and 500 to 599, bounds included. A 408 is not among them and so
// offers no retry.
bool isTransientStatus(int status)
{
    return status == 429 || (status >= 500 && status <= 599);
}

// The texts of an HTTP status, first match winning.
std::pair<QStringView, QStringView> statusTexts(int status)
{
    if (status >= 500 && status <= 599)
        return { u"服务暂时不可用", u"稍等片刻后重试" };
    // Has to come before the 4xx test, which also matches 429.
    if (status == 429)
        return { u"请求过于频繁", u"稍等几秒后再试" };
    if (status >= 400 && status <= 499)
        return { u"请求未被接受", u"请检查输入或稍后再试" };
    return { u"请求失败", u"请稍后重试" };
}

// Returned by value because the status row exists in no table; its views point at string literals,
// which outlive the error.
ErrorRow rowFor(NetKind kind, int status)
{
    if (kind != NetKind::httpStatus)
        return rowOf(kNetworkErrorRows, kind);
    // Status 503 yields retryable true with retry, 404 yields false with none.
    const auto [message, hint] = statusTexts(status);
    const bool transient = isTransientStatus(status);
    return { rowOf(kNetworkErrorRows, kind).code, message, hint, transient, transient ? R::retry : R::none };
}

} // namespace

// The row is chosen from the parameters, since the base is built before m_kind and m_status are
// set.
NetworkError::NetworkError(Kind kind, QString detail, std::optional<QString> optional, int status)
    : TabledErrorFamily(rowFor(kind, status))
    , m_kind(kind)
    , m_detail(std::move(detail))
    , m_optional(std::move(optional))
    , m_status(status)
{
    // Needs m_kind and m_status in place: called from the base constructor, code() would resolve
    // to the base version and leave out the status.
    rememberCode();
}

NetworkError NetworkError::timeout(std::optional<QString> url)
{
    return NetworkError(Kind::timeout, {}, std::move(url));
}
NetworkError NetworkError::invalidURL(QString rawURL)
{
    return NetworkError(Kind::invalidURL, std::move(rawURL));
}
NetworkError NetworkError::httpStatus(int status, std::optional<QString> body)
{
    return NetworkError(Kind::httpStatus, {}, std::move(body), status);
}
NetworkError NetworkError::decodingFailed(QString detail)
{
    return NetworkError(Kind::decodingFailed, std::move(detail));
}
NetworkError NetworkError::unknown(QString detail)
{
    return NetworkError(Kind::unknown, std::move(detail));
}
NetworkError NetworkError::noConnection()
{
    return NetworkError(Kind::noConnection);
}
NetworkError NetworkError::invalidResponse()
{
    return NetworkError(Kind::invalidResponse);
}
NetworkError NetworkError::cancelled()
{
    return NetworkError(Kind::cancelled);
}

QString NetworkError::code() const
{
    // The row holds the prefix, so 503 becomes "network.http_503".
    if (m_kind == Kind::httpStatus)
        return row().code.toString() + QString::number(m_status);
    return row().code.toString();
}

QMap<QString, QString> NetworkError::diagnostics() const
{
    switch (m_kind) {
    case Kind::timeout:
        return { { QStringLiteral("url"), m_optional.value_or(QStringLiteral("-")) } };
    case Kind::invalidURL:
        return { { QStringLiteral("raw_url"), m_detail } };
    // The body is cut to 200 characters by preview(); without a body the key stays, with an empty
    // value.
    case Kind::httpStatus:
        return { { QStringLiteral("status"), QString::number(m_status) },
            { QStringLiteral("body_preview"), m_optional ? preview(*m_optional) : QString() } };
    case Kind::decodingFailed:
    case Kind::unknown:
        return { { QStringLiteral("detail"), m_detail } };
    case Kind::noConnection:
    case Kind::invalidResponse:
    case Kind::cancelled:
        break;
    }
    return {};
}

} // namespace lexo
