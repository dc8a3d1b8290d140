// The turn detail: which turn's word detail is open, and what its stream is asked for.
#include "LexoFeatures/Capture/CaptureViewModel.h"

#include "domain/library/LibraryMeaning.h"

namespace lexo {

namespace {

// Opens, retries and closes the word detail of one turn through m_detailStream. The turn is turned
// into a stream request by the helpers here, and its id goes along so that the stream knows which
// turn the request belongs to. The variants that take an id look the turn up in the timeline first
// and do nothing when it is no longer there.
QString detailContentTypeName(const std::optional<PreviewContentType> &type)
{
    if (!type)
        return QStringLiteral("WORD");
    switch (*type) {
    case PreviewContentType::word:
        return QStringLiteral("WORD");
    case PreviewContentType::phrase:
        return QStringLiteral("PHRASE");
    case PreviewContentType::sentence:
        return QStringLiteral("SENTENCE");
    }
    return QStringLiteral("WORD");
}

// A missing list stays missing and an empty list stays empty, so the two cases remain distinct in
// the request.
std::optional<QList<LibraryMeaning>> detailMeanings(const std::optional<QList<TranslationMeaning>> &meanings)
{
    if (!meanings)
        return std::nullopt;
    QList<LibraryMeaning> converted;
    converted.reserve(meanings->size());
    for (qsizetype index = 0; index < meanings->size(); ++index) {
        const TranslationMeaning &meaning = meanings->at(index);
        // The position serves as the number of the meaning: three meanings get 0, 1 and 2, in the
        // order of the turn.
        converted.append({ meaning.partOfSpeech, meaning.translation, qint64(index) });
    }
    return converted;
}

// A turn without a content type is asked for as a word and without its unit.
WordDetailStream::Request detailRequest(const CaptureTimelineItem &turn)
{
    return { turn.word, detailContentTypeName(turn.contentType), detailMeanings(turn.meanings),
        turn.contentType ? turn.savedUnitID : std::nullopt };
}

} // namespace

void CaptureViewModel::toggleDetail(const CaptureTimelineItem &turn)
{
    m_detailStream.toggle(turn.id, detailRequest(turn));
}

void CaptureViewModel::retryDetail(const CaptureTimelineItem &turn)
{
    m_detailStream.retry(turn.id, detailRequest(turn));
}

void CaptureViewModel::collapseDetail()
{
    m_detailStream.close();
}

void CaptureViewModel::toggleDetailOf(const QString &id)
{
    // The id may be stale by now, and indexOf answers -1 for a turn that has left the timeline.
    const int index = indexOf(id);
    if (index >= 0)
        toggleDetail(m_timeline.at(index));
}

void CaptureViewModel::retryDetailOf(const QString &id)
{
    const int index = indexOf(id);
    if (index >= 0)
        retryDetail(m_timeline.at(index));
}

} // namespace lexo
