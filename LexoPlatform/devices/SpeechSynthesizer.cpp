#include "LexoPlatform/devices/SpeechSynthesizer.h"

#include "LexoPlatform/LexoLog.h"

#include <QByteArray>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace lexo {

namespace {

// The longest an utterance may take before its process is taken for hung: far beyond what any
// engine takes to speak a text of that length.
std::chrono::milliseconds longestUtterance(const QString &text)
{
    return std::chrono::seconds(10) + std::chrono::milliseconds(200) * text.size();
}

// Whether a sound server listens at one address of PULSE_SERVER's form, asked of its socket alone.
bool listensAt(QByteArray address)
{
    if (address.startsWith("unix:"))
        address = address.mid(5);
    if (!address.startsWith('/'))
        return true; // a network server: the engine finds out for itself
    sockaddr_un socketAddress {};
    if (std::size_t(address.size()) >= sizeof(socketAddress.sun_path))
        return false;
    socketAddress.sun_family = AF_UNIX;
    std::memcpy(socketAddress.sun_path, address.constData(), std::size_t(address.size()));
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return false;
    const bool listens
        = ::connect(socketFd, reinterpret_cast<const sockaddr *>(&socketAddress), sizeof(socketAddress)) == 0;
    ::close(socketFd);
    return listens;
}

} // namespace

SpeechSynthesizer::SpeechSynthesizer(QString voiceProgram, QObject *parent)
    : SpeechSynthesizing(parent)
    , m_program(std::move(voiceProgram))
{
}

SpeechSynthesizer::~SpeechSynthesizer()
{
    // Quitting while an utterance speaks: its process is killed and waited for, which a killed
    // process never makes long.
    if (m_voice) {
        m_voice->disconnect(this);
        m_voice->kill();
        m_voice->waitForFinished();
    }
}

quint64 SpeechSynthesizer::speak(const QString &text, const QString &languageCode)
{
    stopSpeaking();
    const quint64 utterance = ++m_lastUtterance;
    m_current = utterance;
    if (!outputAnswers()) {
        // Nothing would be heard, and the engine opening its sink on no sound server, or on one that
        // went away, crashes: no process is even started.
        endCurrent();
        return utterance;
    }
    m_voice = new QProcess(this);
    QProcess *voice = m_voice;
    voice->setProgram(m_program);
    voice->setArguments({ languageCode, text });
    voice->setStandardInputFile(QProcess::nullDevice());
    voice->setStandardOutputFile(QProcess::nullDevice());
    connect(voice, &QProcess::finished, this, [this, utterance, voice](int status, QProcess::ExitStatus exit) {
        if (exit == QProcess::CrashExit)
            onVoiceEnded(
                utterance, QStringLiteral("crashed: ") + QString::fromLocal8Bit(voice->readAllStandardError()));
        else if (status != 0)
            onVoiceEnded(utterance,
                QStringLiteral("exit %1: ").arg(status) + QString::fromLocal8Bit(voice->readAllStandardError()));
        else
            onVoiceEnded(utterance, {});
    });
    connect(voice, &QProcess::errorOccurred, this, [this, utterance, voice](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onVoiceEnded(utterance, QStringLiteral("not started: ") + voice->errorString());
    });
    QTimer::singleShot(longestUtterance(text), voice,
        [this, utterance] { onVoiceEnded(utterance, QStringLiteral("still speaking past its deadline")); });
    voice->start();
    return utterance;
}

bool SpeechSynthesizer::outputAnswers()
{
    // Where libpulse would look: PULSE_SERVER's addresses (any that listens), or the user's runtime
    // folder. Asked of the socket alone, as a client connection would wait for a server that froze.
    const QByteArray addresses = qgetenv("PULSE_SERVER");
    if (!addresses.trimmed().isEmpty()) {
        const QList<QByteArray> each = addresses.simplified().split(' ');
        return std::any_of(each.begin(), each.end(), [](const QByteArray &address) { return listensAt(address); });
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && listensAt(runtime + "/pulse/native");
}

void SpeechSynthesizer::stopSpeaking()
{
    if (m_current == 0)
        return;
    dropVoice();
    endCurrent();
}

void SpeechSynthesizer::onVoiceEnded(quint64 utterance, const QString &outcome)
{
    if (utterance != m_current)
        return;
    if (!outcome.isEmpty())
        LexoLog::warning(LexoLog::app(), u"The system voice ended without speaking its text · %{public}s",
            { outcome.trimmed().right(400) });
    dropVoice();
    endCurrent();
}

void SpeechSynthesizer::dropVoice()
{
    QProcess *voice = std::exchange(m_voice, nullptr);
    if (!voice)
        return;
    voice->disconnect(this);
    if (voice->state() == QProcess::NotRunning) {
        voice->deleteLater();
        return;
    }
    // Killed, so that its sound stops at once; deleted once it has ended, without waiting for it here.
    connect(voice, &QProcess::finished, voice, &QObject::deleteLater);
    voice->kill();
}

void SpeechSynthesizer::endCurrent()
{
    const quint64 ended = m_current;
    m_current = 0;
    Q_EMIT utteranceEnded(ended);
}

} // namespace lexo
