/*
 * Speaks one text at a time and tells its end by utterance number, with the blocking work kept on
 * a worker thread. speak() ends the previous utterance and posts the new text; the worker tries
 * the daemon first and otherwise posts back a libflite clip, which plays on m_output. The daemon's
 * report, the clip's end, a stop and the deadline all meet in endCurrent(). m_current stays on
 * this object's thread, while the atomic m_wanted lets the worker see that a text has gone stale.
 */
#include "LexoPlatform/devices/SpeechSynthesizer.h"

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/PcmPlaying.h"
#include "LexoPlatform/devices/FliteVoice.h"
#include "domain/errors/ErrorDescription.h"

#include <QMetaObject>

#include <chrono>
#include <optional>
#include <utility>

#include <sys/socket.h>

namespace lexo {

namespace {

// The longest an utterance may take before it is taken for stuck: far beyond what any voice takes to
// speak a text of that length.
std::chrono::milliseconds longestUtterance(const QString &text)
{
    // Grows with the text: 50 characters get 10 s + 50 × 200 ms = 20 s.
    return std::chrono::seconds(10) + std::chrono::milliseconds(200) * text.size();
}

} // namespace

struct SpeechSynthesizer::Roads {
    SpeechDispatcherVoice::Place place;
    std::unique_ptr<SpeechDispatcherVoice> dispatcher;
    // Connections opened: the first, and one more after a daemon that answered went away.
    int dispatcherOpenings = 0;
    std::optional<FliteVoice> flite;
};

SpeechSynthesizer::SpeechSynthesizer(
    std::unique_ptr<PcmPlaying> output, SpeechDispatcherVoice::Place dispatcher, QObject *parent)
    : SpeechSynthesizing(parent)
    , m_output(std::move(output))
    , m_worker(new QObject)
    , m_roads(std::make_unique<Roads>(Roads { std::move(dispatcher), {}, 0, {} }))
{
    connect(m_output.get(), &PcmPlaying::playedBack, this, [this] { onClipEnded(true); });
    connect(m_output.get(), &PcmPlaying::playbackFailed, this, [this] { onClipEnded(false); });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
        [this] { stopCurrent(QStringLiteral("still speaking past its deadline")); });
    m_thread.setObjectName(QStringLiteral("lexo-system-voice"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    // The daemon is connected to at once, so that the first text does not wait for it.
    QMetaObject::invokeMethod(
        m_worker, [this] { dispatcherOnWorker(*m_roads); }, Qt::QueuedConnection);
}

SpeechSynthesizer::~SpeechSynthesizer()
{
    // With no utterance wanted, a text still queued returns from speakOnWorker() at once instead
    // of delaying the join.
    m_wanted = 0;
    m_deadline.stop();
    if (m_playing)
        m_output->stop();
    // The daemon's text is cancelled and its connection closed on the worker, which then ends.
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            // The connection is a QObject used from the worker thread only, so it is destroyed
            // there, before quit() ends the event loop.
            dropDispatcherOnWorker(*m_roads);
            m_roads.reset();
            m_thread.quit();
        },
        Qt::QueuedConnection);
    if (!m_thread.wait(workerPatience)) {
        {
            // The lock is held across shutdown(): the worker must take it to clear the descriptor
            // before closing the connection, so the number cannot be closed and reused for another
            // file in between.
            const std::lock_guard lock(m_socketLock);
            if (m_dispatcherSocket >= 0) {
                LexoLog::warning(LexoLog::app(), u"The speech-dispatcher does not answer: its connection is cut");
                ::shutdown(m_dispatcherSocket, SHUT_RDWR);
            }
        }
        m_thread.wait();
    }
    // Deleted only once its thread has ended, when no queued call can still be running on it.
    delete m_worker;
}

quint64 SpeechSynthesizer::speak(const QString &text, const QString &languageCode)
{
    // The old utterance's cancel is posted before the new text, and the worker takes its calls in
    // order, so the cancel cannot hit the new text.
    stopSpeaking();
    const quint64 utterance = ++m_lastUtterance;
    m_current = utterance;
    // Set before the text is posted, or the worker could find another number here and skip it.
    m_wanted = utterance;
    m_deadline.start(longestUtterance(text));
    QMetaObject::invokeMethod(
        m_worker, [this, utterance, text, languageCode] { speakOnWorker(*m_roads, utterance, text, languageCode); },
        Qt::QueuedConnection);
    return utterance;
}

void SpeechSynthesizer::stopSpeaking()
{
    stopCurrent({});
}

void SpeechSynthesizer::stopCurrent(const QString &outcome)
{
    if (m_current == 0)
        return;
    if (m_playing) {
        // Cleared before stop(), so that a signal the output raises while stopping is ignored by
        // onClipEnded().
        m_playing = false;
        m_output->stop();
    }
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            if (m_roads->dispatcher)
                m_roads->dispatcher->cancel();
        },
        Qt::QueuedConnection);
    endCurrent(outcome);
}

void SpeechSynthesizer::speakOnWorker(Roads &roads, quint64 utterance, const QString &text, const QString &languageCode)
{
    if (m_wanted != utterance)
        return; // replaced or stopped while it waited
    // Two attempts cover a daemon that went away since the last text: the first say() fails and
    // drops the connection, the second opens a new one. If that fails too, libflite takes the
    // text.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // Nothing more is opened for a text no longer wanted: at the end, the daemon's connection
        // was cut because it stopped answering, and a new one would wait on it again.
        if (m_wanted != utterance)
            return;
        SpeechDispatcherVoice *dispatcher = dispatcherOnWorker(roads);
        if (!dispatcher)
            break;
        if (dispatcher->say(utterance, text, languageCode))
            return;
        LexoLog::notice(LexoLog::app(), u"The speech-dispatcher went away");
        dropDispatcherOnWorker(roads);
    }
    // Checked again because say() may have waited long enough for the text to be stopped;
    // synthesis would then be wasted.
    if (m_wanted != utterance)
        return;
    if (!roads.flite)
        roads.flite.emplace();
    PcmBuffer clip = roads.flite->synthesise(text);
    QMetaObject::invokeMethod(
        this, [this, utterance, clip = std::move(clip)] { onSynthesised(utterance, clip); }, Qt::QueuedConnection);
}

SpeechDispatcherVoice *SpeechSynthesizer::dispatcherOnWorker(Roads &roads)
{
    if (roads.dispatcher)
        return roads.dispatcher.get();
    // The count is never reset, so after two openings every later text goes to libflite.
    if (roads.dispatcherOpenings >= 2 || roads.place.kind == SpeechDispatcherVoice::Place::Kind::none)
        return nullptr;
    ++roads.dispatcherOpenings;
    QString failure;
    roads.dispatcher = SpeechDispatcherVoice::open(roads.place, failure);
    if (!roads.dispatcher) {
        LexoLog::notice(LexoLog::app(), u"The system voice speaks through libflite · %{public}s", { failure });
        roads.dispatcherOpenings = 2; // not asked again in this run
        return nullptr;
    }
    // The signal is emitted on the worker thread and the receiver lives on another, so Qt queues
    // the call and m_current needs no lock. A late report for a cancelled text no longer matches
    // and is dropped.
    connect(roads.dispatcher.get(), &SpeechDispatcherVoice::ended, this, [this](quint64 utterance) {
        if (utterance == m_current)
            endCurrent();
    });
    const std::lock_guard lock(m_socketLock);
    m_dispatcherSocket = roads.dispatcher->socket();
    return roads.dispatcher.get();
}

void SpeechSynthesizer::dropDispatcherOnWorker(Roads &roads)
{
    {
        // The descriptor is withdrawn before the connection closes, so the destructor cannot shut
        // down one that is already gone.
        const std::lock_guard lock(m_socketLock);
        m_dispatcherSocket = -1;
    }
    roads.dispatcher.reset();
}

void SpeechSynthesizer::onSynthesised(quint64 utterance, const PcmBuffer &clip)
{
    // The clip may arrive after its utterance was stopped or replaced.
    if (utterance != m_current)
        return;
    if (clip.samples.isEmpty()) {
        endCurrent(QStringLiteral("libflite made no sound of the text"));
        return;
    }
    m_output->load(clip);
    try {
        m_output->playFromStart();
        m_playing = true;
    } catch (const AudioError &error) {
        Q_EMIT outputUnavailable(utterance);
        endCurrent(errorDescription(error));
    }
}

void SpeechSynthesizer::onClipEnded(bool heard)
{
    if (!m_playing)
        return;
    m_playing = false;
    if (heard) {
        endCurrent();
        return;
    }
    // Emitted before endCurrent(), which sets m_current to 0.
    Q_EMIT outputUnavailable(m_current);
    endCurrent(QStringLiteral("its sound output failed"));
}

void SpeechSynthesizer::endCurrent(const QString &outcome)
{
    if (!outcome.isEmpty())
        LexoLog::warning(
            LexoLog::app(), u"The system voice ended without speaking its text · %{public}s", { outcome.right(400) });
    m_deadline.stop();
    m_wanted = 0;
    // All state is idle before the signal goes out, so a slot that calls speak() from it starts
    // afresh and is not overwritten here.
    const quint64 ended = std::exchange(m_current, 0);
    Q_EMIT utteranceEnded(ended);
}

} // namespace lexo
