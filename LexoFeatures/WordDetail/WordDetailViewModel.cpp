#include "LexoFeatures/WordDetail/WordDetailViewModel.h"

#include "LexoPlatform/ErrorState.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/capture/PreviewStreaming.h"
#include "LexoServices/streams/Pump.h"
#include "domain/capture/PreviewStreamEvent.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/LexoError.h"
#include "domain/errors/StreamErrorMapper.h"
#include "domain/errors/SyncError.h"
#include "domain/word/CachedDetailFetch.h"
#include "domain/word/PreviewFieldName.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

#include <utility>

namespace lexo {

namespace {

QVariant wordDetailOptionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// The string of a field event or a bag's text field: a JSON string as it stands, else none.
std::optional<QString> wordDetailTextOf(const JSONValue &value)
{
    return lexo::stringValue(value);
}

} // namespace

WordDetailViewModel::WordDetailViewModel(LibraryWordResponse word, PreviewStreaming &previewService, QObject *parent)
    : QObject(parent)
    , m_word(std::move(word))
    , m_exampleSentence(m_word.exampleSentence)
    , m_exampleSentenceTranslation(m_word.exampleSentenceTranslation)
    , m_collocations(m_word.collocations.value_or(QStringList()))
    , m_synonyms(m_word.synonyms.value_or(QStringList()))
    , m_etymology(m_word.etymology)
    , m_usageNotes(m_word.usageNotes)
    , m_previewService(previewService)
{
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
    if (m_cacheLoaded || m_fetchTask)
        return;
    setIsStreaming(true);
    setStreamError(nullptr);
    const quint64 id = ++m_taskCount;
    m_fetchTask = TaskHandle { id, nullptr };
    (void)runFetch(id);
}

QCoro::Task<> WordDetailViewModel::runFetch(quint64 id)
{
    const QPointer<WordDetailViewModel> self(this);
    const QString unitId = m_word.id;
    std::optional<CachedDetailFetch> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<CachedDetailFetch>> fetching = m_previewService.fetchDetail(unitId);
        result = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        recordFailure(failure);
        if (releaseHandle(m_fetchTask, id))
            setIsStreaming(false);
        co_return;
    }
    if (result) {
        if (result->detail)
            applyCachedDetail(*result->detail);
        setExtensions(result->extensions);
    }
    m_cacheLoaded = true;
    setStreamFinished(true);
    if (releaseHandle(m_fetchTask, id))
        setIsStreaming(false);
}

void WordDetailViewModel::startStream()
{
    if (m_isStreaming || m_streamTask || m_streamFinished)
        return;
    if (m_diskProbed) {
        openStream();
        return;
    }
    if (m_probeTask)
        return;
    const quint64 id = ++m_taskCount;
    m_probeTask = TaskHandle { id, nullptr };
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
    releaseHandle(m_probeTask, id);
    m_diskProbed = true;
    if (!entry) {
        openStream();
        co_return;
    }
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
    if (m_word.detailReady || m_isStreaming || m_streamTask || m_streamFinished)
        return;
    setIsStreaming(true);
    setStreamError(nullptr);
    setStreamFinished(false);
    const quint64 id = ++m_taskCount;
    auto *context = new QObject(this);
    m_streamTask = TaskHandle { id, context };
    (void)runStream(id, context);
}

QCoro::Task<> WordDetailViewModel::runStream(quint64 id, QObject *context)
{
    const QPointer<WordDetailViewModel> self(this);
    const QPointer<QObject> alive(context);
    std::exception_ptr failure;
    try {
        QCoro::Task<PreviewEventStream> opening = m_previewService.previewStream(
            m_word.content, m_word.contentType, m_word.meanings, std::optional<QString>(m_word.id));
        PreviewEventStream stream = co_await std::move(opening);
        if (self && alive) {
            QCoro::Task<bool> reading = pump(std::move(stream), context, [this](PreviewStreamEvent event) {
                if (event.kind() == PreviewStreamEvent::Kind::field)
                    applyPreviewField(event.name(), event.value());
                else if (event.kind() == PreviewStreamEvent::Kind::error)
                    setStreamError(StreamErrorMapper::map(event.message(), event.code()).clone());
                else
                    setStreamFinished(true);
            });
            (void)co_await std::move(reading);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        recordFailure(failure);
    if (releaseHandle(m_streamTask, id))
        setIsStreaming(false);
    delete alive.data();
}

bool WordDetailViewModel::releaseHandle(std::optional<TaskHandle> &handle, quint64 id)
{
    if (handle && handle->id != id)
        return false;
    handle.reset();
    return true;
}

void WordDetailViewModel::retry()
{
    for (std::optional<TaskHandle> *handle : { &m_streamTask, &m_fetchTask, &m_probeTask }) {
        if (*handle)
            delete (*handle)->context.data(); // stops a stream; fetches and probes run to their end
        handle->reset();
    }
    m_diskProbed = false;
    m_cacheLoaded = false;
    setStreamError(nullptr);
    setStreamFinished(false);
    if (m_word.detailReady)
        fetchDetail();
    else
        startStream();
}

void WordDetailViewModel::recordFailure(const std::exception_ptr &failure)
{
    setStreamError(caughtError(failure, &SyncError::streamAborted));
}

void WordDetailViewModel::applyPreviewField(const PreviewFieldName &name, const JSONValue &value)
{
    using K = PreviewFieldName::Kind;
    switch (name.kind()) {
    case K::exampleSentence:
        setString(m_exampleSentence, wordDetailTextOf(value), &WordDetailViewModel::exampleSentenceChanged);
        break;
    case K::exampleSentenceTranslation:
        setString(m_exampleSentenceTranslation, wordDetailTextOf(value),
            &WordDetailViewModel::exampleSentenceTranslationChanged);
        break;
    case K::collocations:
        if (QStringList list = stringList(value); list != m_collocations) {
            m_collocations = std::move(list);
            Q_EMIT collocationsChanged();
        }
        break;
    case K::synonyms:
        if (QStringList list = stringList(value); list != m_synonyms) {
            m_synonyms = std::move(list);
            Q_EMIT synonymsChanged();
        }
        break;
    case K::etymology:
        setString(m_etymology, wordDetailTextOf(value), &WordDetailViewModel::etymologyChanged);
        break;
    case K::usageNotes:
        setString(m_usageNotes, wordDetailTextOf(value), &WordDetailViewModel::usageNotesChanged);
        break;
    case K::learnerTraps:
        if (QList<LearnerTrap> traps = LearnerTrap::list(value); traps != m_learnerTraps) {
            m_learnerTraps = std::move(traps);
            Q_EMIT learnerTrapsChanged();
        }
        break;
    case K::grammarPattern:
        setString(m_grammarPattern, wordDetailTextOf(value), &WordDetailViewModel::grammarPatternChanged);
        break;
    case K::similarPhrases:
        if (QList<SimilarPhrase> phrases = SimilarPhrase::list(value); phrases != m_similarPhrases) {
            m_similarPhrases = std::move(phrases);
            Q_EMIT similarPhrasesChanged();
        }
        break;
    case K::pronunciationTips:
        setString(m_pronunciationTips, wordDetailTextOf(value), &WordDetailViewModel::pronunciationTipsChanged);
        break;
    case K::variations:
        setString(m_variations, wordDetailTextOf(value), &WordDetailViewModel::variationsChanged);
        break;
    case K::unknown:
        LexoLog::debug(LexoLog::sync(), u"Unknown preview field · %{public}s", { name.rawValue() });
        break;
    }
}

void WordDetailViewModel::applyCachedDetail(const CachedDetailBag &bag)
{
    // Text fields only when present and not empty; list fields whenever present.
    const auto text = [this](std::optional<QString> &field, const std::optional<QString> &value,
                          void (WordDetailViewModel::*changed)()) {
        if (value && !value->isEmpty())
            setString(field, value, changed);
    };
    text(m_exampleSentence, bag.exampleSentence, &WordDetailViewModel::exampleSentenceChanged);
    text(m_exampleSentenceTranslation, bag.exampleSentenceTranslation,
        &WordDetailViewModel::exampleSentenceTranslationChanged);
    if (bag.collocations)
        applyPreviewField(PreviewFieldName::Kind::collocations, *bag.collocations);
    if (bag.synonyms)
        applyPreviewField(PreviewFieldName::Kind::synonyms, *bag.synonyms);
    text(m_etymology, bag.etymology, &WordDetailViewModel::etymologyChanged);
    text(m_usageNotes, bag.usageNotes, &WordDetailViewModel::usageNotesChanged);
    if (bag.learnerTraps)
        applyPreviewField(PreviewFieldName::Kind::learnerTraps, *bag.learnerTraps);
    text(m_grammarPattern, bag.grammarPattern, &WordDetailViewModel::grammarPatternChanged);
    if (bag.similarPhrases)
        applyPreviewField(PreviewFieldName::Kind::similarPhrases, *bag.similarPhrases);
    text(m_pronunciationTips, bag.pronunciationTips, &WordDetailViewModel::pronunciationTipsChanged);
    text(m_variations, bag.variations, &WordDetailViewModel::variationsChanged);
}

std::optional<QString> WordDetailViewModel::stringValue(const JSONValue &value)
{
    if (value.isString())
        return value.toString();
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    for (const QStringView member : { u"text", u"word", u"phrase" }) {
        if (const QJsonValue found = object.value(member); found.isString())
            return found.toString();
    }
    return std::nullopt;
}

QStringList WordDetailViewModel::stringList(const JSONValue &value)
{
    QStringList list;
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements) {
        if (std::optional<QString> text = stringValue(element))
            list.append(std::move(*text));
    }
    return list;
}

std::optional<QList<LexoStressSpec>> WordDetailViewModel::sentenceStressTokens(const LibraryWordResponse &word)
{
    if (word.contentType.toUpper() != u"SENTENCE" || !word.stressTokens || word.stressTokens->isEmpty())
        return std::nullopt;
    return LexoStressSpec::list(*word.stressTokens);
}

QList<LexoGlossMeaning> WordDetailViewModel::meaningRows(const LibraryWordResponse &word)
{
    QList<LexoGlossMeaning> rows;
    for (const LibraryMeaning &meaning : word.meanings.value_or(QList<LibraryMeaning>()))
        rows.append({ meaning.translation, meaning.partOfSpeech });
    return rows;
}

void WordDetailViewModel::setString(
    std::optional<QString> &field, std::optional<QString> value, void (WordDetailViewModel::*changed)())
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(this->*changed)();
}

void WordDetailViewModel::setExtensions(QList<V3Extension> extensions)
{
    if (extensions == m_extensions)
        return;
    m_extensions = std::move(extensions);
    Q_EMIT extensionsChanged();
}

void WordDetailViewModel::setIsStreaming(bool streaming)
{
    if (streaming == m_isStreaming)
        return;
    m_isStreaming = streaming;
    Q_EMIT isStreamingChanged();
}

void WordDetailViewModel::setStreamError(std::unique_ptr<LexoError> error)
{
    m_streamError = std::move(error);
    Q_EMIT streamErrorChanged();
}

void WordDetailViewModel::setStreamFinished(bool finished)
{
    if (finished == m_streamFinished)
        return;
    m_streamFinished = finished;
    Q_EMIT streamFinishedChanged();
}

QVariant WordDetailViewModel::exampleSentenceValue() const
{
    return wordDetailOptionalText(m_exampleSentence);
}

QVariant WordDetailViewModel::exampleSentenceTranslationValue() const
{
    return wordDetailOptionalText(m_exampleSentenceTranslation);
}

QVariant WordDetailViewModel::etymologyValue() const
{
    return wordDetailOptionalText(m_etymology);
}

QVariant WordDetailViewModel::usageNotesValue() const
{
    return wordDetailOptionalText(m_usageNotes);
}

QVariant WordDetailViewModel::grammarPatternValue() const
{
    return wordDetailOptionalText(m_grammarPattern);
}

QVariant WordDetailViewModel::pronunciationTipsValue() const
{
    return wordDetailOptionalText(m_pronunciationTips);
}

QVariant WordDetailViewModel::variationsValue() const
{
    return wordDetailOptionalText(m_variations);
}

QVariantList WordDetailViewModel::learnerTrapsValue() const
{
    QVariantList list;
    for (const LearnerTrap &trap : m_learnerTraps) {
        list.append(QVariantMap { { QStringLiteral("trap"), trap.trap }, { QStringLiteral("correct"), trap.correct },
            { QStringLiteral("note"), wordDetailOptionalText(trap.note) } });
    }
    return list;
}

QVariantList WordDetailViewModel::similarPhrasesValue() const
{
    QVariantList list;
    for (const SimilarPhrase &phrase : m_similarPhrases) {
        list.append(QVariantMap {
            { QStringLiteral("phrase"), phrase.phrase }, { QStringLiteral("frequency"), phrase.frequency } });
    }
    return list;
}

QVariantList WordDetailViewModel::extensionsValue() const
{
    QVariantList list;
    for (const V3Extension &extension : m_extensions) {
        list.append(QVariantMap { { QStringLiteral("key"), extension.key },
            { QStringLiteral("label"), extension.label }, { QStringLiteral("value"), extension.value } });
    }
    return list;
}

QVariant WordDetailViewModel::streamErrorValue() const
{
    return m_streamError ? QVariant::fromValue(ErrorState::of(*m_streamError)) : QVariant();
}

} // namespace lexo
