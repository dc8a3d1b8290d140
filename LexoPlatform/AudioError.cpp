/*
 * Builds audio errors from a fixed table of codes and messages. The named factories and ofKind all
 * end in the private constructor, which picks the row for the kind and keeps the detail for
 * diagnostics.
 */
#include "LexoPlatform/AudioError.h"

namespace lexo {
namespace {

// No row names its Kind, so position links them: noOutputDevice has the value 2 and takes the
// third row. A new kind needs its row at the matching place.
constexpr std::array<ErrorRow, 4> kRows = { {
    { u"audio.decode_failed", u"音频无法解码", u"请稍后重试", false },
    { u"audio.output_unavailable", u"无法打开音频输出", u"请检查声音输出设备", true },
    { u"audio.no_output_device", u"没有可用的音频输出设备", u"请连接耳机或扬声器", true },
    { u"audio.server_not_responding", u"声音服务没有响应", u"请稍后重试", true },
} };

} // namespace

AudioError::AudioError(Kind kind, QString detail)
    : TabledErrorFamily(rowOf(kRows, kind))
    , m_kind(kind)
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

AudioError AudioError::noOutputDevice(QString detail)
{
    return AudioError(Kind::noOutputDevice, std::move(detail));
}

AudioError AudioError::serverNotResponding(QString detail)
{
    return AudioError(Kind::serverNotResponding, std::move(detail));
}

AudioError AudioError::ofKind(Kind kind, QString detail)
{
    return AudioError(kind, std::move(detail));
}

QMap<QString, QString> AudioError::diagnostics() const
{
    return { { QStringLiteral("detail"), m_detail } };
}

} // namespace lexo
