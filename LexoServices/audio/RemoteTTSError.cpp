#include "LexoServices/audio/RemoteTTSError.h"

namespace lexo {

RemoteTTSError::RemoteTTSError(Kind kind)
    : m_kind(kind)
{
    rememberCode();
}

RemoteTTSError RemoteTTSError::emptyAudio()
{
    return RemoteTTSError(Kind::emptyAudio);
}

RemoteTTSError RemoteTTSError::notConfigured()
{
    return RemoteTTSError(Kind::notConfigured);
}

QString RemoteTTSError::code() const
{
    return m_kind == Kind::emptyAudio ? QStringLiteral("tts.empty_audio") : QStringLiteral("tts.not_configured");
}

QString RemoteTTSError::userMessage() const
{
    return m_kind == Kind::emptyAudio ? QStringLiteral("没有可播放的语音") : QStringLiteral("语音服务尚未就绪");
}

QString RemoteTTSError::hint() const
{
    return QStringLiteral("请稍后重试");
}

bool RemoteTTSError::isRetryable() const
{
    return false;
}

QMap<QString, QString> RemoteTTSError::diagnostics() const
{
    return {};
}

} // namespace lexo
