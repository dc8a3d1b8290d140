#pragma once

#include "LexoFeatures/Capture/CaptureLaunching.h"
#include "LexoFeatures/Capture/CaptureState.h"
#include "LexoFeatures/Capture/CaptureTimeline.h"
#include "LexoFeatures/Capture/CaptureTimelineItem.h"
#include "LexoFeatures/Capture/CaptureTimelineModel.h"
#include "LexoFeatures/Capture/CaptureTurnActions.h"
#include "LexoFeatures/Capture/CaptureTurnQueue.h"
#include "LexoFeatures/WordDetail/WordDetailStream.h"
#include "LexoPlatform/ErrorState.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class BackendReachability;
class CaptureCaching;
class CaptureSyncing;
class Clock;
class CrashReporter;
class FeedbackCenter;
class LibraryGroupsProviding;
class LibraryReading;
class PreviewStreaming;
class SyncEngining;
class TranslationStreaming;
class VoiceTranslating;

// The capture screen's one model, for the life of the process, in parts: the live turn and its
// translation queue (`queue`), the finished turns with their server mirror, local cache and live
// refresh (`timeline`), and what a card does to its turn (`turnActions`); and itself the word
// detail of the one open turn. QML reads the parts' values here, under the names below.
// Everything runs on the GUI thread; every coroutine checks that its part still exists (and that
// its own generation is current) after each await.
class CaptureViewModel final : public QObject, public CaptureLaunching {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(QString inputText READ inputText NOTIFY inputTextChanged)
    // The input's length as it would be sent, against the longest text the backend takes: a longer
    // input is not sent.
    Q_PROPERTY(int inputLength READ inputLength NOTIFY inputTextChanged)
    Q_PROPERTY(int maxInputLength READ maxInputLength CONSTANT)
    Q_PROPERTY(bool inputTooLong READ isInputTooLong NOTIFY inputTextChanged)
    Q_PROPERTY(lexo::CaptureState state READ state NOTIFY stateChanged)
    // A submission waits for the session (China: the anonymous sign-in has not come); its text stays
    // in the field.
    Q_PROPERTY(bool awaitingSession READ isAwaitingSession NOTIFY awaitingSessionChanged)
    Q_PROPERTY(lexo::CaptureTimelineModel *timelineModel READ timelineModel CONSTANT)
    Q_PROPERTY(bool isLoadingTimeline READ isLoadingTimeline NOTIFY isLoadingTimelineChanged)
    Q_PROPERTY(bool hasTimelineError READ hasTimelineError NOTIFY timelineErrorChanged)
    Q_PROPERTY(lexo::ErrorState timelineError READ timelineError NOTIFY timelineErrorChanged)
    // The open turn's id ("" when none) and its detail.
    Q_PROPERTY(QString expandedItemID READ expandedItemIDText NOTIFY expandedItemIDChanged)
    Q_PROPERTY(lexo::WordDetailStream *detailStream READ detailStream CONSTANT)

public:
    // Every collaborator but the translation service, the crash reporter and the clock may be
    // absent; all outlive the model. What each translation request meets tells `reachability`; the
    // timeline reads through `library` whether its saves reached the server, and a card changes the
    // library only through the library model, `libraryModel`.
    CaptureViewModel(TranslationStreaming &service, CaptureSyncing *captureSync, PreviewStreaming *preview,
        LibraryReading *library, LibraryGroupsProviding *libraryModel, VoiceTranslating *voice,
        SyncEngining *syncEngine, FeedbackCenter *feedbackCenter, CaptureCaching *cache, CrashReporter &crashReporter,
        Clock &clock, BackendReachability *reachability = nullptr, QObject *parent = nullptr);
    ~CaptureViewModel() override;

    [[nodiscard]] CaptureTurnQueue &queue() { return m_queue; }
    [[nodiscard]] CaptureTimeline &timeline() { return m_timeline; }
    [[nodiscard]] CaptureTurnActions &turnActions() { return m_turnActions; }
    // Where the capture screen's toasts show; null without.
    [[nodiscard]] FeedbackCenter *feedbackCenter() const { return m_feedbackCenter; }

    // The parts' values as QML reads them.
    [[nodiscard]] const QString &inputText() const { return m_queue.inputText(); }
    void setInputText(const QString &text) { m_queue.setInputText(text); }
    // The field's edit, its caret at `caret`: where the caret goes in the text then held.
    Q_INVOKABLE int editInput(const QString &edited, int caret) { return int(m_queue.editInput(edited, caret)); }
    [[nodiscard]] int inputLength() const { return int(m_queue.inputLength()); }
    [[nodiscard]] static int maxInputLength() { return int(CaptureTurnQueue::maxQueryLength); }
    [[nodiscard]] bool isInputTooLong() const { return m_queue.isInputTooLong(); }
    [[nodiscard]] const CaptureState &state() const { return m_queue.state(); }
    [[nodiscard]] bool isAwaitingSession() const { return m_queue.isAwaitingSession(); }
    [[nodiscard]] CaptureTimelineModel *timelineModel() { return m_timeline.model(); }
    [[nodiscard]] bool isLoadingTimeline() const { return m_timeline.isLoading(); }
    [[nodiscard]] bool hasTimelineError() const { return m_timeline.hasError(); }
    [[nodiscard]] ErrorState timelineError() const { return m_timeline.errorState(); }
    Q_INVOKABLE void cancelTranslation() { m_queue.cancelTranslation(); }
    Q_INVOKABLE void retry() { m_queue.retry(); }

    // The session came or went (China, its anonymous sign-in refused): a submission held for it goes
    // out, and a timeline restore that failed for want of it runs again.
    void sessionChanged();
    // An attempt at the session ended without one: an empty timeline that no restore has told about
    // says the session is missing (a restore fails for want of it) rather than showing the empty
    // first-start screen.
    void sessionRefused();

    // The launch's part: the timeline restore, the live refresh and the sign-out reset.
    QCoro::Task<> ensureTimelineRestored(qint64 limit = CaptureTimeline::restoreLimit) override;
    void startSyncObservers() override;
    [[nodiscard]] quint64 accountEpoch() const override { return m_timeline.accountEpoch(); }
    QCoro::Task<> resetForSignOut() override;

    // The turn detail: one turn open at a time, its detail from the cache or streamed field by field.
    [[nodiscard]] const std::optional<QString> &expandedItemID() const { return m_detailStream.openID(); }
    [[nodiscard]] QString expandedItemIDText() const { return m_detailStream.openIDText(); }
    [[nodiscard]] WordDetailStream *detailStream() { return &m_detailStream; }
    void toggleDetail(const CaptureTimelineItem &turn);
    void retryDetail(const CaptureTimelineItem &turn);
    void collapseDetail();
    // The same for QML, by turn id; an id not in the timeline does nothing.
    Q_INVOKABLE void toggleDetailOf(const QString &id);
    Q_INVOKABLE void retryDetailOf(const QString &id);

Q_SIGNALS:
    void inputTextChanged();
    void stateChanged();
    void awaitingSessionChanged();
    // The follow rules' events: the timeline's rows changed, a question was sent.
    void timelineRevisionChanged();
    void submitTickChanged();
    void isLoadingTimelineChanged();
    void timelineErrorChanged();
    void expandedItemIDChanged();

private:
    FeedbackCenter *m_feedbackCenter;
    // The queue and the actions work on the timeline: it is built first and goes last.
    CaptureTimeline m_timeline;
    CaptureTurnQueue m_queue;
    CaptureTurnActions m_turnActions;
    WordDetailStream m_detailStream;
};

} // namespace lexo
