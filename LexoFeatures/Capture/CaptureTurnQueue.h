#pragma once

#include "LexoFeatures/Capture/CaptureState.h"
#include "LexoFeatures/Capture/CaptureTranslationJob.h"
#include "LexoServices/capture/TranslationStreaming.h"
#include "LexoServices/streams/IntentSlot.h"
#include "domain/capture/CaptureEntryPoint.h"
#include "domain/capture/CaptureTurnWireSource.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <exception>

namespace lexo {

class CaptureTimeline;
class BackendReachability;
class VoiceTranslating;

// The live turn: the dock's input, the queue of translation jobs (text or a recording) run one
// stream at a time, the state of the one running, and its retry. A finished translation becomes a
// turn of the timeline.
class CaptureTurnQueue final : public QObject {
    Q_OBJECT

public:
    using TranslationJob = CaptureTranslationJob;

    // The longest text the backend translates, counted as it is sent (normalised). A longer input is
    // not sent: it stays in the field for the user to shorten.
    static constexpr qsizetype maxQueryLength = 500;

    // Without a voice service a recording fails as its job starts. Every request's outcome tells
    // `reachability` (none: nobody listens). All outlive the queue.
    CaptureTurnQueue(TranslationStreaming &service, VoiceTranslating *voice, CaptureTimeline &timeline,
        BackendReachability *reachability, QObject *parent = nullptr);
    ~CaptureTurnQueue() override;

    [[nodiscard]] const QString &inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    // The input's length as it would be sent, and whether that is more than the backend takes.
    [[nodiscard]] qsizetype inputLength() const { return m_inputLength; }
    [[nodiscard]] bool isInputTooLong() const { return m_inputLength > maxQueryLength; }
    [[nodiscard]] const CaptureState &state() const { return m_state; }
    // Grows with every submission, so the screen follows the new turn.
    [[nodiscard]] qint64 submitTick() const { return m_submitTick; }

    // The input, normalised; blank input does nothing, and input too long stays where it is.
    void submit(CaptureEntryPoint entryPoint);
    void submitVoice(const QUrl &url, CaptureEntryPoint entryPoint);
    // Drops the queue and stops the running stream; the live slot goes idle.
    void cancelTranslation();
    // The failed query again, from the same entry point.
    void retry();
    // AI consent is now stored: a turn that failed only for the want of it leaves the live slot.
    void consentGranted();

Q_SIGNALS:
    void inputTextChanged();
    // Every assignment notifies: a state has no equality.
    void stateChanged();
    void submitTickChanged();
    void lastEntryPointChanged();
    // A finished translation became the turn `id` (emitted after it was appended).
    void turnFinalized(const QString &id);

private:
    void setState(CaptureState state);
    void setSubmitTick(qint64 tick);
    void setLastEntryPoint(CaptureEntryPoint entryPoint);
    void drainQueue();
    QCoro::Task<> runJob(TranslationJob job, IntentSlot::Ticket ticket);
    QCoro::Task<> runStream(TranslationJob job, IntentSlot::Ticket ticket);
    void applyEvent(const QuickTranslateStreamEvent &event, const TranslationJob &job);
    void failJob(const QString &query, const std::exception_ptr &error);
    void cancelStream();
    static void deleteRecording(const QUrl &fileURL);

    TranslationStreaming &m_service;
    VoiceTranslating *m_voice;
    CaptureTimeline &m_timeline;
    BackendReachability *m_reachability;

    QString m_inputText;
    qsizetype m_inputLength = 0;
    CaptureState m_state;
    qint64 m_submitTick = 0;
    QList<TranslationJob> m_pendingQueue;
    CaptureEntryPoint m_lastEntryPoint = CaptureEntryPoint::main;

    // The running job: its intent closes its stream when it stops being current.
    IntentSlot m_streamIntent { this };
    bool m_streamRunning = false;
};

} // namespace lexo
