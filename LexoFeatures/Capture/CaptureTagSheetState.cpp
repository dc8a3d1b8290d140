/*
 * Copies a turn's tags and content type out of the timeline when the sheet opens, so later
 * timeline changes show only after another openFor.
 */
#include "LexoFeatures/Capture/CaptureTagSheetState.h"

#include "LexoFeatures/Capture/CaptureTimeline.h"
#include "domain/core/RawEnum.h"

#include <QJsonObject>

namespace lexo {

CaptureTagSheetState::CaptureTagSheetState(const CaptureTimeline &timeline, QObject *parent)
    : QObject(parent)
    , m_timeline(timeline)
{
}

QVariantList CaptureTagSheetState::wordTags() const
{
    QVariantList tags;
    for (const LexiconTag &tag : m_wordTags)
        tags.append(tag.toJson().toVariantMap());
    return tags;
}

void CaptureTagSheetState::openFor(const QString &id)
{
    const std::optional<CaptureTimelineItem> turn = m_timeline.item(id);
    if (!turn)
        return;
    // A turn without tags gives an empty list, replacing those of the turn shown before.
    m_wordTags = turn->tags.value_or(QList<LexiconTag> {});
    m_contentType = rawValue(turn->glossContentType());
    m_shown = true;
    // Emitted even if the sheet is already up, since its turn may differ.
    Q_EMIT sheetChanged();
}

void CaptureTagSheetState::close()
{
    if (!m_shown)
        return;
    // The tags and content type stay until the next openFor.
    m_shown = false;
    Q_EMIT sheetChanged();
}

} // namespace lexo
