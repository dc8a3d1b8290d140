#include "LexoCards/AudioAccentSetting.h"

#include <QPointer>
#include <QQmlEngine>

namespace lexo {
namespace {

QPointer<AudioAccentSetting> g_installed;

} // namespace

AudioAccentSetting::AudioAccentSetting(QObject *parent)
    : QObject(parent)
{
}

void AudioAccentSetting::setRaw(const std::optional<QString> &raw)
{
    const QString value = raw.value_or(QStringLiteral("en-US"));
    if (m_raw == value)
        return;
    m_raw = value;
    Q_EMIT rawChanged();
}

void AudioAccentSetting::install(AudioAccentSetting *instance)
{
    g_installed = instance;
}

AudioAccentSetting *AudioAccentSetting::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT_X(g_installed, "AudioAccentSetting", "installed before the first QML load");
    QQmlEngine::setObjectOwnership(g_installed, QQmlEngine::CppOwnership);
    return g_installed;
}

} // namespace lexo
