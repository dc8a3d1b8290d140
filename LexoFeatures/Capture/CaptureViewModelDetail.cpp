// The turn detail: opening, streaming, caching and closing one turn's word detail.
#include "LexoFeatures/Capture/CaptureViewModel.h"

#include "LexoServices/capture/PreviewStreaming.h"
#include "LexoServices/streams/Pump.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/errors/StreamErrorMapper.h"
#include "domain/errors/SyncError.h"
#include "domain/library/LibraryMeaning.h"
#include "domain/word/LearnerTrap.h"
#include "domain/word/SimilarPhrase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <exception>

namespace lexo {

namespace {

// A string value, or absent for any other value.
std::optional<QString> detailText(const JSONValue &value)
{
    return stringValue(value);
}

// Collocations and synonyms: strings as they are, an object's first textual "text", "word" or
// "phrase"; every other element yields nothing.
QList<QString> detailTextList(const JSONValue &value)
{
    QList<QString> texts;
    if (!value.isArray())
        return texts;
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements) {
        if (element.isString()) {
            texts.append(element.toString());
            continue;
        }
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        for (const QLatin1String key : { QLatin1String("text"), QLatin1String("word"), QLatin1String("phrase") }) {
            if (const std::optional<QString> text = stringValue(object.value(key))) {
                texts.append(*text);
                break;
            }
        }
    }
    return texts;
}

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

std::optional<QList<LibraryMeaning>> detailMeanings(const std::optional<QList<TranslationMeaning>> &meanings)
{
    if (!meanings)
        return std::nullopt;
    QList<LibraryMeaning> converted;
    converted.reserve(meanings->size());
    for (qsizetype index = 0; index < meanings->size(); ++index) {
        const TranslationMeaning &meaning = meanings->at(index);
        converted.append({ meaning.partOfSpeech, meaning.translation, qint64(index) });
    }
    return converted;
}

} // namespace

ErrorState CaptureViewModel::detailErrorState() const
{
    return m_detailError ? ErrorState::of(*m_detailError) : ErrorState {};
}

void CaptureViewModel::setExpandedItemID(const std::optional<QString> &id)
{
    if (id == m_expandedItemID)
        return;
    m_expandedItemID = id;
    Q_EMIT expandedItemIDChanged();
}

void CaptureViewModel::setDetail(const CaptureDetail &detail)
{
    if (detail == m_detail)
        return;
    m_detail = detail;
    Q_EMIT detailChanged();
}

void CaptureViewModel::setIsDetailStreaming(bool streaming)
{
    if (streaming == m_isDetailStreaming)
        return;
    m_isDetailStreaming = streaming;
    Q_EMIT isDetailStreamingChanged();
}

void CaptureViewModel::setDetailError(std::unique_ptr<LexoError> error)
{
    m_detailError = std::move(error);
    Q_EMIT detailErrorChanged();
}

void CaptureViewModel::toggleDetail(const CaptureTimelineItem &turn)
{
    if (m_expandedItemID == turn.id) {
        collapseDetail();
        return;
    }
    const CaptureTimelineItem opened = turn; // the caller's reference may point into the timeline
    m_detailIntent.cancel();
    setExpandedItemID(opened.id);
    setDetailError(nullptr);
    const auto cached = m_detailCache.constFind(opened.id);
    if (cached != m_detailCache.cend()) {
        setDetail(*cached);
        setIsDetailStreaming(false);
        return;
    }
    setDetail(CaptureDetail::empty());
    if (!m_preview)
        return;
    startDetailStream(opened);
}

void CaptureViewModel::retryDetail(const CaptureTimelineItem &turn)
{
    if (m_expandedItemID != turn.id || !m_preview)
        return;
    const CaptureTimelineItem opened = turn;
    m_detailIntent.cancel();
    setDetailError(nullptr);
    setDetail(CaptureDetail::empty());
    startDetailStream(opened);
}

void CaptureViewModel::collapseDetail()
{
    m_detailIntent.cancel();
    m_detailTaskRunning = false;
    setExpandedItemID(std::nullopt);
    setIsDetailStreaming(false);
    setDetail(CaptureDetail::empty());
    setDetailError(nullptr);
}

void CaptureViewModel::toggleDetailOf(const QString &id)
{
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

void CaptureViewModel::startDetailStream(const CaptureTimelineItem &turn)
{
    setIsDetailStreaming(true);
    const quint64 generation = ++m_detailStreamGeneration;
    m_detailTaskRunning = true;
    const IntentSlot::Ticket ticket = m_detailIntent.begin();
    (void)streamDetail(turn, m_preview, generation, ticket);
}

QCoro::Task<> CaptureViewModel::streamDetail(
    CaptureTimelineItem turn, PreviewStreaming *preview, quint64 generation, IntentSlot::Ticket ticket)
{
    const QPointer<CaptureViewModel> self(this);
    std::exception_ptr failure;
    try {
        const QString content = turn.word;
        const QString contentType = detailContentTypeName(turn.contentType);
        const std::optional<QString> unitID = turn.contentType ? turn.savedUnitID : std::nullopt;
        const std::optional<QList<LibraryMeaning>> meanings = detailMeanings(turn.meanings);
        QCoro::Task<PreviewEventStream> opening = preview->previewStream(content, contentType, meanings, unitID);
        PreviewEventStream stream = co_await std::move(opening);
        if (ticket.isCurrent()) {
            const QString turnID = turn.id;
            QCoro::Task<bool> pumping = pump(std::move(stream), ticket.context(),
                [this, turnID](PreviewStreamEvent &&event) { applyDetailEvent(event, turnID); });
            (void)co_await std::move(pumping);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Only the stream of the turn still open may report its failure.
    if (failure && ticket.isCurrent() && m_expandedItemID == turn.id) {
        setDetailError(caughtError(failure, &SyncError::streamAborted));
    }
    // A newer stream owns the flag and the task.
    if (m_detailStreamGeneration == generation) {
        setIsDetailStreaming(false);
        m_detailTaskRunning = false;
    }
}

void CaptureViewModel::applyDetailEvent(const PreviewStreamEvent &event, const QString &turnID)
{
    if (m_expandedItemID != turnID)
        return;
    switch (event.kind()) {
    case PreviewStreamEvent::Kind::field:
        applyDetailField(event.name(), event.value());
        break;
    case PreviewStreamEvent::Kind::error:
        setDetailError(StreamErrorMapper::map(event.message(), event.code()).clone());
        break;
    case PreviewStreamEvent::Kind::done:
        m_detailCache.insert(turnID, m_detail);
        break;
    }
}

void CaptureViewModel::applyDetailField(const PreviewFieldName &name, const JSONValue &value)
{
    CaptureDetail detail = m_detail;
    switch (name.kind()) {
    case PreviewFieldName::Kind::exampleSentence:
        detail.exampleSentence = detailText(value);
        break;
    case PreviewFieldName::Kind::exampleSentenceTranslation:
        detail.exampleSentenceTranslation = detailText(value);
        break;
    case PreviewFieldName::Kind::collocations:
        detail.collocations = detailTextList(value);
        break;
    case PreviewFieldName::Kind::synonyms:
        detail.synonyms = detailTextList(value);
        break;
    case PreviewFieldName::Kind::etymology:
        detail.etymology = detailText(value);
        break;
    case PreviewFieldName::Kind::usageNotes:
        detail.usageNotes = detailText(value);
        break;
    case PreviewFieldName::Kind::learnerTraps:
        detail.learnerTraps = LearnerTrap::list(value);
        break;
    case PreviewFieldName::Kind::grammarPattern:
        detail.grammarPattern = detailText(value);
        break;
    case PreviewFieldName::Kind::similarPhrases:
        detail.similarPhrases = SimilarPhrase::list(value);
        break;
    case PreviewFieldName::Kind::pronunciationTips:
        detail.pronunciationTips = detailText(value);
        break;
    case PreviewFieldName::Kind::variations:
        detail.variations = detailText(value);
        break;
    case PreviewFieldName::Kind::unknown:
        return;
    }
    setDetail(detail);
}

} // namespace lexo
