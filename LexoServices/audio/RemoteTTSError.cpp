/*
 * Builds the two server speech failures, each from its own row of code and Chinese texts, picked
 * by kind in the shared base; callers get them from the factories, since the constructor is
 * private.
 */
#include "LexoServices/audio/RemoteTTSError.h"

namespace lexo {
namespace {

constexpr std::array<ErrorRow, 2> kRows = { {
    { u"tts.empty_audio", u"没有可播放的语音", u"请稍后重试", false },
    { u"tts.not_configured", u"语音服务尚未就绪", u"请稍后重试", false },
} };

} // namespace

RemoteTTSError::RemoteTTSError(Kind kind)
    : TabledErrorFamily(rowOf(kRows, kind))
    , m_kind(kind)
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

QMap<QString, QString> RemoteTTSError::diagnostics() const
{
    return {};
}

} // namespace lexo
