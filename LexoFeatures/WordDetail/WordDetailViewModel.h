#pragma once

#include "LexoCards/LexoGlossMeaning.h"
#include "LexoCards/LexoStressSpec.h"
#include "LexoFeatures/WordDetail/WordDetailStream.h"
#include "domain/library/LibraryWordResponse.h"
#include "domain/word/CachedDetailBag.h"
#include "domain/word/LearnerTrap.h"
#include "domain/word/SimilarPhrase.h"
#include "domain/word/V3Extension.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

namespace lexo {

class LexoError;
class PreviewStreaming;

// The AI word detail of one saved library word for the practice panels. Seeded from the word's own
// detail fields, then completed from the stored detail (a word whose detail is ready), else from the
// local detail cache, else from the live preview stream. Every operation returns at once; the work
// runs in a task of one of three kinds (fetch, probe, stream). The fields and the error live in one
// WordDetailStream, which also records the fetch's failures. A write of an equal value notifies
// nothing, except `streamError`, which notifies on every write.
class WordDetailViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the drill that shows the word")
    Q_PROPERTY(QVariant exampleSentence READ exampleSentenceValue NOTIFY exampleSentenceChanged)
    Q_PROPERTY(QVariant exampleSentenceTranslation READ exampleSentenceTranslationValue NOTIFY
            exampleSentenceTranslationChanged)
    Q_PROPERTY(QStringList collocations READ collocations NOTIFY collocationsChanged)
    Q_PROPERTY(QStringList synonyms READ synonyms NOTIFY synonymsChanged)
    Q_PROPERTY(QVariant etymology READ etymologyValue NOTIFY etymologyChanged)
    Q_PROPERTY(QVariant usageNotes READ usageNotesValue NOTIFY usageNotesChanged)
    Q_PROPERTY(QVariantList learnerTraps READ learnerTrapsValue NOTIFY learnerTrapsChanged)
    Q_PROPERTY(QVariant grammarPattern READ grammarPatternValue NOTIFY grammarPatternChanged)
    Q_PROPERTY(QVariantList similarPhrases READ similarPhrasesValue NOTIFY similarPhrasesChanged)
    Q_PROPERTY(QVariant pronunciationTips READ pronunciationTipsValue NOTIFY pronunciationTipsChanged)
    Q_PROPERTY(QVariant variations READ variationsValue NOTIFY variationsChanged)
    Q_PROPERTY(QVariantList extensions READ extensionsValue NOTIFY extensionsChanged)
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY isStreamingChanged)
    Q_PROPERTY(QVariant streamError READ streamErrorValue NOTIFY streamErrorChanged)

public:
    // The service must outlive the model and every task it started.
    WordDetailViewModel(LibraryWordResponse word, PreviewStreaming &previewService, QObject *parent = nullptr);
    ~WordDetailViewModel() override;

    [[nodiscard]] const LibraryWordResponse &word() const { return m_word; }
    [[nodiscard]] const std::optional<QString> &exampleSentence() const { return detail().exampleSentence; }
    [[nodiscard]] const std::optional<QString> &exampleSentenceTranslation() const
    {
        return detail().exampleSentenceTranslation;
    }
    [[nodiscard]] const QStringList &collocations() const { return detail().collocations; }
    [[nodiscard]] const QStringList &synonyms() const { return detail().synonyms; }
    [[nodiscard]] const std::optional<QString> &etymology() const { return detail().etymology; }
    [[nodiscard]] const std::optional<QString> &usageNotes() const { return detail().usageNotes; }
    [[nodiscard]] const QList<LearnerTrap> &learnerTraps() const { return detail().learnerTraps; }
    [[nodiscard]] const std::optional<QString> &grammarPattern() const { return detail().grammarPattern; }
    [[nodiscard]] const QList<SimilarPhrase> &similarPhrases() const { return detail().similarPhrases; }
    [[nodiscard]] const std::optional<QString> &pronunciationTips() const { return detail().pronunciationTips; }
    [[nodiscard]] const std::optional<QString> &variations() const { return detail().variations; }
    [[nodiscard]] const QList<V3Extension> &extensions() const { return detail().extensions; }
    [[nodiscard]] bool isStreaming() const { return m_isStreaming; }
    // The last failure of a fetch or stream; null when none.
    [[nodiscard]] const LexoError *streamError() const { return m_stream.error(); }
    [[nodiscard]] bool streamFinished() const { return m_streamFinished; }

    // The stored detail when the word says it is ready, else the cache probe and then the stream.
    Q_INVOKABLE void load();
    // The two steps of load(): the stored detail, and the stream.
    void fetchDetail();
    void startStream();
    // Cancels every task, clears the completion flags and loads again; filled fields stay.
    Q_INVOKABLE void retry();

    // Read-only helpers the word cards use.
    // A sentence's (any letter case) non-empty stress tokens as specs; none for every other word.
    [[nodiscard]] static std::optional<QList<LexoStressSpec>> sentenceStressTokens(const LibraryWordResponse &word);
    // The word's senses in order as (translation, part of speech).
    [[nodiscard]] static QList<LexoGlossMeaning> meaningRows(const LibraryWordResponse &word);

Q_SIGNALS:
    void exampleSentenceChanged();
    void exampleSentenceTranslationChanged();
    void collocationsChanged();
    void synonymsChanged();
    void etymologyChanged();
    void usageNotesChanged();
    void learnerTrapsChanged();
    void grammarPatternChanged();
    void similarPhrasesChanged();
    void pronunciationTipsChanged();
    void variationsChanged();
    void extensionsChanged();
    void isStreamingChanged();
    void streamErrorChanged();

private:
    [[nodiscard]] const CaptureDetail &detail() const { return m_stream.detail(); }
    void openStream();
    void applyCachedDetail(const CachedDetailBag &bag);
    QCoro::Task<> runFetch(quint64 id);
    QCoro::Task<> runProbe(quint64 id);
    // True when no newer task of that kind took the handle since task `id` started; the handle is then
    // cleared, so only a task's own end marks the model idle.
    static bool releaseHandle(std::optional<quint64> &handle, quint64 id);
    // Announces each field that differs from what was announced last.
    void announceDetail();

    void setExtensions(QList<V3Extension> extensions);
    void setIsStreaming(bool streaming);
    void setStreamFinished(bool finished);

    [[nodiscard]] QVariant exampleSentenceValue() const;
    [[nodiscard]] QVariant exampleSentenceTranslationValue() const;
    [[nodiscard]] QVariant etymologyValue() const;
    [[nodiscard]] QVariant usageNotesValue() const;
    [[nodiscard]] QVariantList learnerTrapsValue() const;
    [[nodiscard]] QVariant grammarPatternValue() const;
    [[nodiscard]] QVariantList similarPhrasesValue() const;
    [[nodiscard]] QVariant pronunciationTipsValue() const;
    [[nodiscard]] QVariant variationsValue() const;
    [[nodiscard]] QVariantList extensionsValue() const;
    [[nodiscard]] QVariant streamErrorValue() const;

    const LibraryWordResponse m_word;
    WordDetailStream m_stream;
    CaptureDetail m_announced;
    bool m_isStreaming = false;
    bool m_streamFinished = false;
    PreviewStreaming &m_previewService;
    std::optional<quint64> m_probeTask;
    bool m_diskProbed = false;
    std::optional<quint64> m_fetchTask;
    bool m_cacheLoaded = false;
    quint64 m_taskCount = 0;
};

} // namespace lexo
