#include "LexoFeatures/Shell/AppServices.h"

#include "LexoFeatures/Shell/AppScreen.h"
#include "LexoFeatures/Shell/SyncStatusBarViewModel.h"
#include "LexoFeatures/WordDetail/TagSystemsSheetState.h"
#include "LexoServices/audio/AudioPlaybackServicing.h"
#include "domain/json/JsonDecodingError.h"
#include "domain/word/LexiconTag.h"

#include <QJSEngine>
#include <QJsonValue>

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

TagSystemsSheetState *AppServices::makeTagSystemsSheetState(
    const QVariantList &tags, const QString &contentType, QObject *owner) const
{
    if (!m_parts.tagSystems || !m_parts.defaults)
        return nullptr;
    QList<LexiconTag> wordTags;
    for (const QVariant &tag : tags) {
        // A call from QML must not throw through the engine: a malformed tag is left out.
        try {
            wordTags.append(LexiconTag::fromJson(QJsonValue::fromVariant(tag)));
        } catch (const JsonDecodingError &) {
            continue;
        }
    }
    return new TagSystemsSheetState(std::move(wordTags), fromRawValue<LexoGlossContentType>(contentType),
        *m_parts.tagSystems, *m_parts.defaults, owner);
}

SyncStatusBarViewModel *AppServices::makeSyncStatusBarViewModel(QObject *owner) const
{
    if (!m_parts.syncEngine)
        return nullptr;
    return new SyncStatusBarViewModel(*m_parts.syncEngine, owner);
}

void AppServices::speak(const QString &text) const
{
    if (m_parts.playback)
        m_parts.playback->speak(text);
}

AppScreen *AppServices::screen(const QString &section) const
{
    for (AppScreen *screen : m_parts.screens) {
        if (screen->sectionName() == section)
            return screen;
    }
    return nullptr;
}

} // namespace lexo
