/*
 * Builds the errors of live sync and streamed responses. A factory hands its kind and at most one
 * string to the private constructor, which selects the table row and stores the string;
 * diagnostics() later decides under which key, if any, that string is reported.
 */
#include "domain/errors/SyncError.h"

#include "domain/errors/ErrorRow.h"

#include <array>

namespace lexo {
namespace {

constexpr QStringView kSyncErrorContactDeveloper = u"请稍后重试，若持续出现请联系开发者";
constexpr QStringView kReconnects = u"应用会自动重连，不影响主功能";

// The order follows Kind. No recovery action is set, and "sync." codes match neither prefix of the
// default rule, so the four retryable kinds give retry and the first two give none.
constexpr std::array<ErrorRow, 6> kSyncErrorRows = { {
    { u"sync.sse_protocol", u"同步协议异常", kSyncErrorContactDeveloper, false },
    { u"sync.ndjson_malformed", u"流式数据格式异常", kSyncErrorContactDeveloper, false },
    { u"sync.stream_aborted", u"流被中断", u"请重新发起", true },
    { u"sync.unknown", u"同步异常", u"请稍后重试", true },
    { u"sync.sse_lost", u"实时同步已断开", kReconnects, true },
    { u"sync.backlog", u"同步堆积", kReconnects, true },
} };

} // namespace

SyncError::SyncError(Kind kind, QString text)
    : TabledErrorFamily(rowOf(kSyncErrorRows, kind))
    , m_kind(kind)
    , m_text(std::move(text))
{
    rememberCode();
}

SyncError SyncError::sseProtocolViolation(QString detail)
{
    return SyncError(Kind::sseProtocolViolation, std::move(detail));
}
SyncError SyncError::ndjsonMalformed(QString line)
{
    return SyncError(Kind::ndjsonMalformed, std::move(line));
}
SyncError SyncError::streamAborted(QString reason)
{
    return SyncError(Kind::streamAborted, std::move(reason));
}
SyncError SyncError::unknown(QString detail)
{
    return SyncError(Kind::unknown, std::move(detail));
}
SyncError SyncError::sseConnectionLost()
{
    return SyncError(Kind::sseConnectionLost);
}
SyncError SyncError::eventBacklog()
{
    return SyncError(Kind::eventBacklog);
}

QMap<QString, QString> SyncError::diagnostics() const
{
    switch (m_kind) {
    // The raw line is shortened and kept out of "detail", so errorDescription() logs this kind as
    // "sync.ndjson_malformed" alone.
    case Kind::ndjsonMalformed:
        return { { QStringLiteral("line_preview"), preview(m_text) } };
    case Kind::sseProtocolViolation:
    case Kind::streamAborted:
    case Kind::unknown:
        return { { QStringLiteral("detail"), m_text } };
    case Kind::sseConnectionLost:
    case Kind::eventBacklog:
        break;
    }
    return {};
}

} // namespace lexo
