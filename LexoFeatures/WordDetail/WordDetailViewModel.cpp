/*
 * Drives the loading of one word's detail and turns each change into property signals for QML.
 * load picks the path by detailReady: runFetch for a ready word, otherwise runProbe and, where the
 * probe brings no detail, openStream. All paths write into m_stream, whose detailChanged leads to
 * announceDetail, which compares with m_announced and emits only for fields that differ. Task ids
 * from m_taskCount let a finished coroutine see whether a retry has replaced it. The flags
 * m_cacheLoaded, m_diskProbed and m_streamFinished keep repeated load calls from redoing finished
 * work until retry clears them.
 */
#include "LexoFeatures/WordDetail/WordDetailViewModel.h"

#include "LexoFeatures/WordDetail/WordDetailFields.h"
#include "LexoPlatform/ErrorState.h"
#include "LexoServices/capture/PreviewStreaming.h"
#include "domain/word/CachedDetailFetch.h"

#include <QVariantMap>

#include <utility>

namespace lexo {

namespace {

// Absent text becomes an invalid QVariant, which QML sees as undefined; a present but empty string
// stays a valid, empty string.
QVariant wordDetailOptionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// Only these six fields come with the library word; the others keep their defaults until a fetch,
// probe or stream fills them. A missing list is treated as an empty one.
CaptureDetail wordDetailSeed(const LibraryWordResponse &word)
{
    CaptureDetail detail;
    detail.exampleSentence = word.exampleSentence;
    detail.exampleSentenceTranslation = word.exampleSentenceTranslation;
    detail.collocations = word.collocations.value_or(QStringList());
    detail.synonyms = word.synonyms.value_or(QStringList());
    detail.etymology = word.etymology;
    detail.usageNotes = word.usageNotes;
    return detail;
}

} // namespace

// The seed is built from m_word, not from the parameter, which has been moved from by then. This
// relies on m_word being declared before m_announced.
WordDetailViewModel::WordDetailViewModel(LibraryWordResponse word, PreviewStreaming &previewService, QObject *parent)
    : QObject(parent)
    , m_word(std::move(word))
    , m_stream(&previewService, this)
    , m_announced(wordDetailSeed(m_word))
    , m_previewService(previewService)
{
    // Seeding comes before the connects, so the initial values raise no change signals from this
    // model.
    m_stream.setDetail(m_announced);
    connect(&m_stream, &WordDetailStream::detailChanged, this, &WordDetailViewModel::announceDetail);
    connect(&m_stream, &WordDetailStream::errorChanged, this, &WordDetailViewModel::streamErrorChanged);
    connect(&m_stream, &WordDetailStream::delivered, this, [this] { setStreamFinished(true); });
    // Only the end is passed on; openStream has already set the flag before it starts the stream.
    connect(&m_stream, &WordDetailStream::isStreamingChanged, this, [this] {
        if (!m_stream.isStreaming())
            setIsStreaming(false);
    });
}

WordDetailViewModel::~WordDetailViewModel() = default;

void WordDetailViewModel::load()
{
    if (m_word.detailReady)
        fetchDetail();
    else
        startStream();
}

void WordDetailViewModel::fetchDetail()
{
    // A finished fetch or one under way makes this a no-op, so load may be called repeatedly. A
    // failed fetch leaves both unset and can be started again.
    if (m_cacheLoaded || m_fetchTask)
        return;
    setIsStreaming(true);
    m_stream.clearError();
    const quint64 id = ++m_taskCount;
    // The handle is set before the call because a QCoro task starts at once and may end before
    // runFetch returns; set afterwards, it would stay taken for good.
    m_fetchTask = id;
    (void)runFetch(id);
}

QCoro::Task<> WordDetailViewModel::runFetch(quint64 id)
{
    // The coroutine can outlive the model, so members are touched after the await only once self
    // is checked. unitId is a local copy for the same reason.
    const QPointer<WordDetailViewModel> self(this);
    const QString unitId = m_word.id;
    std::optional<CachedDetailFetch> result;
    std::exception_ptr failure;
    // Call and await share the try, so a throw from either is caught. It is only stored here,
    // because recording it needs m_stream, which may be gone until self has been checked.
    try {
        QCoro::Task<std::optional<CachedDetailFetch>> fetching = m_previewService.fetchDetail(unitId);
        result = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        m_stream.recordFailure(failure);
        // If a retry has started a newer fetch, that one still owns the busy flag and will clear
        // it.
        if (releaseHandle(m_fetchTask, id))
            setIsStreaming(false);
        co_return;
    }
    // An entry may hold extensions without a detail. The extensions are written last, so the
    // entry's own list replaces whatever the bag left there.
    if (result) {
        if (result->detail)
            applyCachedDetail(*result->detail);
        setExtensions(result->extensions);
    }
    // Reached even when nothing was stored: an empty answer counts as loaded, and a ready word
    // does not fall back to the stream.
    m_cacheLoaded = true;
    setStreamFinished(true);
    if (releaseHandle(m_fetchTask, id))
        setIsStreaming(false);
}

void WordDetailViewModel::startStream()
{
    if (m_isStreaming || m_stream.isRunning() || m_streamFinished)
        return;
    // After one completed probe, a later start goes straight to the stream until retry clears the
    // flag.
    if (m_diskProbed) {
        openStream();
        return;
    }
    if (m_probeTask)
        return;
    const quint64 id = ++m_taskCount;
    m_probeTask = id;
    (void)runProbe(id);
}

QCoro::Task<> WordDetailViewModel::runProbe(quint64 id)
{
    const QPointer<WordDetailViewModel> self(this);
    const QString unitId = m_word.id;
    QCoro::Task<std::optional<CachedDetailFetch>> probing = m_previewService.cachedDetail(unitId);
    const std::optional<CachedDetailFetch> entry = co_await std::move(probing);
    if (!self)
        co_return;
    // The result is not needed here, as openStream checks for itself whether a stream is due. A
    // newer probe's handle stays untouched.
    releaseHandle(m_probeTask, id);
    m_diskProbed = true;
    if (!entry) {
        openStream();
        co_return;
    }
    // Extensions alone do not complete the word: they are kept and the stream is still opened for
    // the rest.
    if (!entry->detail) {
        setExtensions(entry->extensions);
        openStream();
        co_return;
    }
    applyCachedDetail(*entry->detail);
    setExtensions(entry->extensions);
    setStreamFinished(true);
}

void WordDetailViewModel::openStream()
{
    // Checked again although startStream did so, since a probe may have waited in between and
    // another path may have started or finished the stream.
    if (m_word.detailReady || m_isStreaming || m_stream.isRunning() || m_streamFinished)
        return;
    // Set before start, so that a stream ending within that call still switches the flag back off.
    setIsStreaming(true);
    m_stream.clearError();
    setStreamFinished(false);
    m_stream.start({ m_word.content, m_word.contentType, m_word.meanings, m_word.id });
}

// Example: fetch 1 runs, retry clears the handle and starts fetch 2. When 1 ends, the handle holds
// 2, so the answer is false and the model stays busy; when 2 ends, the ids match and the handle is
// emptied. An already empty handle also gives true.
bool WordDetailViewModel::releaseHandle(std::optional<quint64> &handle, quint64 id)
{
    if (handle && *handle != id)
        return false;
    handle.reset();
    return true;
}

void WordDetailViewModel::retry()
{
    // Stops a stream; fetches and probes run to their end.
    m_stream.cancel();
    // Handles and flags must be cleared before loading again, or the guards in fetchDetail and
    // startStream would return at once.
    m_fetchTask.reset();
    m_probeTask.reset();
    m_diskProbed = false;
    m_cacheLoaded = false;
    m_stream.clearError();
    setStreamFinished(false);
    if (m_word.detailReady)
        fetchDetail();
    else
        startStream();
}

// Works on a copy of the current detail and writes it back whole, so one setDetail covers all the
// fields the bag changes.
void WordDetailViewModel::applyCachedDetail(const CachedDetailBag &bag)
{
    CaptureDetail detail = m_stream.detail();
    WordDetailFields::applyBag(detail, bag);
    m_stream.setDetail(std::move(detail));
}

void WordDetailViewModel::announceDetail()
{
    const CaptureDetail &now = m_stream.detail();
    // m_announced is updated before the first signal, so a slot that changes the detail again is
    // compared with these values and not with the older ones.
    const CaptureDetail before = std::exchange(m_announced, now);
    if (before.exampleSentence != now.exampleSentence)
        Q_EMIT exampleSentenceChanged();
    if (before.exampleSentenceTranslation != now.exampleSentenceTranslation)
        Q_EMIT exampleSentenceTranslationChanged();
    if (before.collocations != now.collocations)
        Q_EMIT collocationsChanged();
    if (before.synonyms != now.synonyms)
        Q_EMIT synonymsChanged();
    if (before.etymology != now.etymology)
        Q_EMIT etymologyChanged();
    if (before.usageNotes != now.usageNotes)
        Q_EMIT usageNotesChanged();
    if (before.learnerTraps != now.learnerTraps)
        Q_EMIT learnerTrapsChanged();
    if (before.grammarPattern != now.grammarPattern)
        Q_EMIT grammarPatternChanged();
    if (before.similarPhrases != now.similarPhrases)
        Q_EMIT similarPhrasesChanged();
    if (before.pronunciationTips != now.pronunciationTips)
        Q_EMIT pronunciationTipsChanged();
    if (before.variations != now.variations)
        Q_EMIT variationsChanged();
    if (before.extensions != now.extensions)
        Q_EMIT extensionsChanged();
}

std::optional<QList<LexoStressSpec>> WordDetailViewModel::sentenceStressTokens(const LibraryWordResponse &word)
{
    // An empty token list counts as none, so a returned list was built from at least one token.
    if (word.contentType.toUpper() != u"SENTENCE" || !word.stressTokens || word.stressTokens->isEmpty())
        return std::nullopt;
    return LexoStressSpec::list(*word.stressTokens);
}

QList<LexoGlossMeaning> WordDetailViewModel::meaningRows(const LibraryWordResponse &word)
{
    QList<LexoGlossMeaning> rows;
    // value_or returns a temporary that the loop keeps alive; a word without meanings gives no
    // rows.
    for (const LibraryMeaning &meaning : word.meanings.value_or(QList<LibraryMeaning>()))
        rows.append({ meaning.translation, meaning.partOfSpeech });
    return rows;
}

// Replaces the whole list, so an empty argument clears the extensions shown before.
void WordDetailViewModel::setExtensions(QList<V3Extension> extensions)
{
    CaptureDetail detail = m_stream.detail();
    detail.extensions = std::move(extensions);
    m_stream.setDetail(std::move(detail));
}

void WordDetailViewModel::setIsStreaming(bool streaming)
{
    if (streaming == m_isStreaming)
        return;
    m_isStreaming = streaming;
    Q_EMIT isStreamingChanged();
}

// Emits nothing: no property is bound to this flag, it only guards against another stream.
void WordDetailViewModel::setStreamFinished(bool finished)
{
    m_streamFinished = finished;
}

QVariant WordDetailViewModel::exampleSentenceValue() const
{
    return wordDetailOptionalText(detail().exampleSentence);
}

QVariant WordDetailViewModel::exampleSentenceTranslationValue() const
{
    return wordDetailOptionalText(detail().exampleSentenceTranslation);
}

QVariant WordDetailViewModel::etymologyValue() const
{
    return wordDetailOptionalText(detail().etymology);
}

QVariant WordDetailViewModel::usageNotesValue() const
{
    return wordDetailOptionalText(detail().usageNotes);
}

QVariant WordDetailViewModel::grammarPatternValue() const
{
    return wordDetailOptionalText(detail().grammarPattern);
}

QVariant WordDetailViewModel::pronunciationTipsValue() const
{
    return wordDetailOptionalText(detail().pronunciationTips);
}

QVariant WordDetailViewModel::variationsValue() const
{
    return wordDetailOptionalText(detail().variations);
}

// The map keys are the names QML reads, so renaming one breaks its readers. The note key is
// present even without a note, with an invalid value.
QVariantList WordDetailViewModel::learnerTrapsValue() const
{
    QVariantList list;
    for (const LearnerTrap &trap : detail().learnerTraps) {
        list.append(QVariantMap { { QStringLiteral("trap"), trap.trap }, { QStringLiteral("correct"), trap.correct },
            { QStringLiteral("note"), wordDetailOptionalText(trap.note) } });
    }
    return list;
}

QVariantList WordDetailViewModel::similarPhrasesValue() const
{
    QVariantList list;
    for (const SimilarPhrase &phrase : detail().similarPhrases) {
        list.append(QVariantMap {
            { QStringLiteral("phrase"), phrase.phrase }, { QStringLiteral("frequency"), phrase.frequency } });
    }
    return list;
}

QVariantList WordDetailViewModel::extensionsValue() const
{
    QVariantList list;
    for (const V3Extension &extension : detail().extensions) {
        list.append(QVariantMap { { QStringLiteral("key"), extension.key },
            { QStringLiteral("label"), extension.label }, { QStringLiteral("value"), extension.value } });
    }
    return list;
}

// Without an error the value is invalid, so QML can test streamError directly.
QVariant WordDetailViewModel::streamErrorValue() const
{
    return m_stream.hasError() ? QVariant::fromValue(m_stream.errorState()) : QVariant();
}

} // namespace lexo
