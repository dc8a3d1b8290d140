#include "LexoPlatform/AudioError.h"

namespace lexo {

AudioError::AudioError(Kind kind, QString detail)
    : m_kind(kind)
    , m_detail(std::move(detail))
{
    rememberCode();
}

AudioError AudioError::decodeFailed(QString detail)
{
    return AudioError(Kind::decodeFailed, std::move(detail));
}

AudioError AudioError::outputUnavailable(QString detail)
{
    return AudioError(Kind::outputUnavailable, std::move(detail));
}

QString AudioError::code() const
{
    switch (m_kind) {
    case Kind::decodeFailed:
        return QStringLiteral("audio.decode_failed");
    case Kind::outputUnavailable:
        return QStringLiteral("audio.output_unavailable");
    }
    return QStringLiteral("audio.unknown");
}

QString AudioError::userMessage() const
{
    switch (m_kind) {
    case Kind::decodeFailed:
        return QStringLiteral("音频无法解码");
    case Kind::outputUnavailable:
        return QStringLiteral("无法打开音频输出");
    }
    return {};
}

QString AudioError::hint() const
{
    switch (m_kind) {
    case Kind::decodeFailed:
        return QStringLiteral("请稍后重试");
    case Kind::outputUnavailable:
        return QStringLiteral("请检查声音输出设备");
    }
    return {};
}

bool AudioError::isRetryable() const
{
    return m_kind == Kind::outputUnavailable;
}

QMap<QString, QString> AudioError::diagnostics() const
{
    return { { QStringLiteral("detail"), m_detail } };
}

} // namespace lexo
