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
#include <optional>

namespace lexo {

class CaptureTimeline;
class BackendReachability;
class SessionOnDemand;
class VoiceTranslating;

// The live turn: the dock's input, the queue of translation jobs (text or a recording) run one
// stream at a time, the state of the one running, and its retry. A finished translation becomes a
// turn of the timeline. Where the session can be missing (the China edition, its anonymous sign-in
// refused), a job submitted without one is held, its text left in the field, and the session is
// asked for: a request without a token could only be refused. The session's arrival sends it. A text
// whose request met the missing session (the server ended the session as it went) is held the same
// way, back in the field; so are the texts an account's end cuts short (one running, those queued
// behind it, a finished turn no account took), each translated once under the next session.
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

    // The field's text: as typed, but where an edit puts in text that the submission would change
    // (a paste or a hand-over with lines, tabs, blanks at either end or typographic marks), the whole
    // text shows as it will be sent (`TextNormalizer::normalize`). What was put in is what lies
    // between the text's common start and common end with the text held before; it is kept as it
    // came when normalising leaves it unchanged but for one space at its end, the one typing leaves
    // before the next word.
    [[nodiscard]] const QString &inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    // The same for the field's own edit, which left its caret at `caret` in `edited`; returns where
    // that caret stands in the text now held.
    qsizetype editInput(const QString &edited, qsizetype caret);
    // The input's length as it would be sent, and whether that is more than the backend takes.
    [[nodiscard]] qsizetype inputLength() const { return m_inputLength; }
    [[nodiscard]] bool isInputTooLong() const { return m_inputLength > maxQueryLength; }
    [[nodiscard]] const CaptureState &state() const { return m_state; }
    // Grows with every submission, so the screen follows the new turn.
    [[nodiscard]] qint64 submitTick() const { return m_submitTick; }
    // A submission, or a text an account's end cut short, waits for the session.
    [[nodiscard]] bool isAwaitingSession() const { return m_awaitingSession.has_value() || !m_afterSession.isEmpty(); }

    // The session the requests need, where it may be missing; none: every job is sent at once. It
    // outlives the queue; its owner calls sessionChanged() on every change of it.
    void setSessionGate(SessionOnDemand *gate) { m_sessionGate = gate; }
    // The session came (or went): a held submission goes out now, a text only while the field still
    // holds it (a text changed since waits for its own submission); the texts kept beside the field
    // go out with it.
    void sessionChanged();
    // There is a session, or none is needed (no gate).
    [[nodiscard]] bool hasSession() const;
    // Without a session: asks the gate for one, at once (the screen's notice asks for it); its arrival
    // is announced through sessionChanged().
    void askForSession();

    // The input, normalised; blank input does nothing, and input too long stays where it is.
    void submit(CaptureEntryPoint entryPoint);
    void submitVoice(const QUrl &url, CaptureEntryPoint entryPoint);
    // Drops the queue, a held submission too, and stops the running stream; the live slot goes idle.
    void cancelTranslation();
    // As cancelTranslation(), for the end of an account, but a submission held for the session stays
    // held, and the texts not yet answered (the running one, those queued behind it) are kept for the
    // next session (where the session can be missing): they are the user's typing, not the account's.
    void endAccount();
    // A text the user typed that the account's end took before any account held it (keptForTheNextSession).
    void turnLostWithTheSession(const CaptureTranslationJob &job);
    // The failed query again, from the same entry point; while a submission waits for the session,
    // the session is asked for again.
    void retry();
    // AI consent is now stored: a turn that failed only for the want of it leaves the live slot.
    void consentGranted();

Q_SIGNALS:
    void inputTextChanged();
    // Every assignment notifies: a state has no equality.
    void stateChanged();
    void submitTickChanged();
    void lastEntryPointChanged();
    void awaitingSessionChanged();
    // A finished translation became the turn `id` (emitted after it was appended).
    void turnFinalized(const QString &id);

private:
    void setState(CaptureState state);
    void setSubmitTick(qint64 tick);
    void setLastEntryPoint(CaptureEntryPoint entryPoint);
    void enqueue(TranslationJob job);
    // Holds `job` when the session is missing, and asks for it; false when there is one.
    bool heldForSession(TranslationJob job);
    // Holds `job` for the session and asks for it.
    void holdForSession(TranslationJob job);
    // A typed text cut short by the end of an account, translated once under the next session: back
    // in the field and held when the field is free (empty, or holding the same text) and nothing is
    // held; else kept beside the field. Sent at once when a session is already there (another user's
    // came without a sign-out).
    void keepForTheNextSession(TranslationJob job);
    // Keeps `job` for the next session beside the field (which holds another text, or a held
    // submission), and asks for the session.
    void keepBesideTheField(TranslationJob job);
    void dropHeldJob();
    void drainQueue();
    QCoro::Task<> runJob(TranslationJob job, IntentSlot::Ticket ticket);
    QCoro::Task<> runStream(TranslationJob job, IntentSlot::Ticket ticket);
    void applyEvent(const QuickTranslateStreamEvent &event, const TranslationJob &job);
    void failJob(const QString &query, const std::exception_ptr &error);
    // A text the request for which was refused for want of the session (none, or the server ended
    // it), or which failed or ended unanswered (`error` null) once the session was gone: not
    // translated, it goes back to the field (beside it, when the field holds another text since) and
    // waits for the session. False for any other failure.
    bool heldAfterLosingTheSession(const TranslationJob &job, const std::exception_ptr &error);
    void stopRunning();
    void cancelStream();
    static void deleteRecording(const QUrl &fileURL);

    TranslationStreaming &m_service;
    VoiceTranslating *m_voice;
    CaptureTimeline &m_timeline;
    BackendReachability *m_reachability;
    SessionOnDemand *m_sessionGate = nullptr;

    QString m_inputText;
    qsizetype m_inputLength = 0;
    CaptureState m_state;
    qint64 m_submitTick = 0;
    QList<TranslationJob> m_pendingQueue;
    CaptureEntryPoint m_lastEntryPoint = CaptureEntryPoint::main;
    // The submission waiting for the session.
    std::optional<TranslationJob> m_awaitingSession;
    // Texts an account's end cut short while the field held another: sent, in order, with the session.
    QList<TranslationJob> m_afterSession;

    // The running job: its intent closes its stream when it stops being current.
    IntentSlot m_streamIntent { this };
    bool m_streamRunning = false;
};

} // namespace lexo
