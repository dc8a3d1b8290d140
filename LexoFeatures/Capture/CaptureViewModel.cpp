/*
 * Joins the queue, the timeline, the card actions and the word detail behind one object for QML.
 * Most signals are passed straight on, while session changes and sign-out are handled here because
 * they touch several parts in a set order. Detail requests are built here from a timeline turn and
 * handed to the detail stream, which decides whether to open or close.
 */
#include "LexoFeatures/Capture/CaptureViewModel.h"

#include "domain/library/LibraryMeaning.h"

namespace lexo {

namespace {

// A missing type falls back to WORD. The switch has no default, so the last return covers only a
// value outside the listed cases.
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

// Keeps "no meanings known" (nullopt) apart from an empty list. Each meaning also carries its
// position counted from 0, so the third one gets 2.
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

// A turn without a content type is asked for as a word and without its unit.
WordDetailStream::Request detailRequest(const CaptureTimelineItem &turn)
{
    return { turn.word, detailContentTypeName(turn.contentType), detailMeanings(turn.meanings),
        turn.contentType ? turn.savedUnitID : std::nullopt };
}

} // namespace

CaptureViewModel::CaptureViewModel(TranslationStreaming &service, CaptureSyncing *captureSync,
    PreviewStreaming *preview, LibraryReading *library, LibraryGroupsProviding *libraryModel, VoiceTranslating *voice,
    SyncEngining *syncEngine, FeedbackCenter *feedbackCenter, CaptureCaching *cache, CrashReporter &crashReporter,
    Clock &clock, BackendReachability *reachability, QObject *parent)
    : QObject(parent)
    , m_feedbackCenter(feedbackCenter)
    , m_timeline(captureSync, cache, syncEngine, library, crashReporter, clock, this)
    , m_queue(service, voice, m_timeline, reachability, this)
    , m_turnActions(m_timeline, captureSync, libraryModel, feedbackCenter, crashReporter, clock, this)
    , m_detailStream(preview, this)
{
    connect(&m_queue, &CaptureTurnQueue::inputTextChanged, this, &CaptureViewModel::inputTextChanged);
    connect(&m_queue, &CaptureTurnQueue::stateChanged, this, &CaptureViewModel::stateChanged);
    connect(&m_queue, &CaptureTurnQueue::awaitingSessionChanged, this, &CaptureViewModel::awaitingSessionChanged);
    connect(&m_queue, &CaptureTurnQueue::submitTickChanged, this, &CaptureViewModel::submitTickChanged);
    connect(&m_timeline, &CaptureTimeline::revisionChanged, this, &CaptureViewModel::timelineRevisionChanged);
    connect(&m_timeline, &CaptureTimeline::isLoadingChanged, this, &CaptureViewModel::isLoadingTimelineChanged);
    connect(&m_timeline, &CaptureTimeline::errorChanged, this, &CaptureViewModel::timelineErrorChanged);
    connect(&m_detailStream, &WordDetailStream::openIDChanged, this, &CaptureViewModel::expandedItemIDChanged);
    // Links two parts directly instead of passing a signal on: the timeline is built without the
    // queue, so this is how a lost turn gets back to it.
    connect(&m_timeline, &CaptureTimeline::turnLostWithTheSession, &m_queue, &CaptureTurnQueue::turnLostWithTheSession);
}

CaptureViewModel::~CaptureViewModel() = default;

QCoro::Task<> CaptureViewModel::ensureTimelineRestored(qint64 limit)
{
    // A QCoro task starts when called, so the restore is already under way before the await.
    // Nothing of this object is used afterwards; code added after the await would first have to
    // check that the model still exists.
    QCoro::Task<> restoring = m_timeline.ensureRestored(limit);
    co_await std::move(restoring);
}

void CaptureViewModel::sessionChanged()
{
    // The queue goes first, since the test below asks it whether there is a session now. A
    // timeline that failed for another reason is not restored here.
    m_queue.sessionChanged();
    if (m_queue.hasSession() && m_timeline.failedForWantOfSession())
        (void)m_timeline.restore(CaptureTimeline::restoreLimit);
}

void CaptureViewModel::sessionRefused()
{
    // Rows, an error or a running load already give the screen something to show, so each of them
    // prevents the restore. The error a failed restore leaves also keeps repeated refusals from
    // starting it again.
    if (!m_queue.hasSession() && m_timeline.items().isEmpty() && !m_timeline.hasError() && !m_timeline.isLoading())
        (void)m_timeline.restore(CaptureTimeline::restoreLimit);
}

void CaptureViewModel::startSyncObservers()
{
    m_timeline.startSyncObservers();
}

QCoro::Task<> CaptureViewModel::resetForSignOut()
{
    // The last turn of the old account leaves the live slot too, so the screen shows its empty state;
    // a text held for the session waits for the next one.
    m_queue.endAccount();
    // The open detail belongs to a turn the timeline is about to drop, so it is closed before the
    // reset. Everything up to the await happens within the caller's call, so the live slot and the
    // detail do not wait for the timeline.
    collapseDetail();
    m_turnActions.reset();
    QCoro::Task<> resetting = m_timeline.reset();
    co_await std::move(resetting);
}

void CaptureViewModel::toggleDetail(const CaptureTimelineItem &turn)
{
    // The request is built on each toggle, even when the toggle closes the turn that is open.
    m_detailStream.toggle(turn.id, detailRequest(turn));
}

void CaptureViewModel::retryDetail(const CaptureTimelineItem &turn)
{
    // Built afresh from the turn passed in, so a retry asks with the content type, meanings and
    // unit that turn holds now.
    m_detailStream.retry(turn.id, detailRequest(turn));
}

void CaptureViewModel::collapseDetail()
{
    m_detailStream.close();
}

void CaptureViewModel::toggleDetailOf(const QString &id)
{
    // Looks the turn up at the moment of the call, so QML needs to keep only the id and the
    // request reflects the timeline's current row.
    if (const std::optional<CaptureTimelineItem> turn = m_timeline.item(id))
        toggleDetail(*turn);
}

void CaptureViewModel::retryDetailOf(const QString &id)
{
    if (const std::optional<CaptureTimelineItem> turn = m_timeline.item(id))
        retryDetail(*turn);
}

} // namespace lexo
