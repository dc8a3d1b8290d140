#include "LexoCards/PlaybackUtterance.h"

#include <QPointer>
#include <QQmlEngine>

namespace lexo {
namespace {

QPointer<PlaybackUtterance> g_installed;

} // namespace

PlaybackUtterance::PlaybackUtterance(QObject *parent)
    : QObject(parent)
{
}

PlaybackUtterance::~PlaybackUtterance() = default;

QVariant PlaybackUtterance::current() const
{
    return m_text ? QVariant(*m_text) : QVariant();
}

void PlaybackUtterance::setText(const std::optional<QString> &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT currentChanged();
}

void PlaybackUtterance::install(PlaybackUtterance *instance)
{
    g_installed = instance;
}

PlaybackUtterance *PlaybackUtterance::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT_X(g_installed, "PlaybackUtterance", "installed before the first QML load");
    // The owner keeps it: QML must not delete it with the engine.
    QQmlEngine::setObjectOwnership(g_installed, QQmlEngine::CppOwnership);
    return g_installed;
}

} // namespace lexo
