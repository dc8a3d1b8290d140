/*
 * Hands out the parts given at construction and builds one thing on demand, a new sync-status
 * model per call. A null part turns speaking into a no-op and the model into null.
 */
#include "LexoFeatures/Shell/AppServices.h"

#include "LexoFeatures/Shell/AppScreen.h"
#include "LexoFeatures/Shell/SyncStatusBarViewModel.h"
#include "LexoServices/audio/AudioPlaybackServicing.h"

#include <QJSEngine>

namespace lexo {

AppServices::AppServices(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    // Handed to QML by `screen()`: the root keeps them.
    for (AppScreen *screen : std::as_const(m_parts.screens))
        QJSEngine::setObjectOwnership(screen, QJSEngine::CppOwnership);
}

AppServices::~AppServices() = default;

SyncStatusBarViewModel *AppServices::makeSyncStatusBarViewModel(QObject *owner) const
{
    // The engine is dereferenced below, so without one the result is null and the caller must
    // cope; the reachability pointer is passed on unchecked.
    if (!m_parts.syncEngine)
        return nullptr;
    return new SyncStatusBarViewModel(*m_parts.syncEngine, m_parts.backendReachability, owner);
}

void AppServices::speak(const QString &text) const
{
    if (m_parts.playback)
        m_parts.playback->speak(text);
}

AppScreen *AppServices::screen(AppSidebar section) const
{
    // The first match wins, so a second screen for the same section would never be reached.
    for (AppScreen *screen : m_parts.screens) {
        if (screen->section() == section)
            return screen;
    }
    return nullptr;
}

} // namespace lexo
