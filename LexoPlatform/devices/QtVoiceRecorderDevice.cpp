/*
 * Records the default microphone into a file and measures its level through a second, separate
 * capture. The device class checks that there is an input and an AAC encoder before it hands out a
 * recorder. That recorder starts the file first and the level source after it, reads the level
 * whenever it is asked for, and stops in a coroutine that waits for the file to be finished.
 * Access is judged from the list of inputs alone, without asking the user.
 */
#include "LexoPlatform/devices/QtVoiceRecorderDevice.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/devices/AudioLevelMeter.h"

#include <QCoro/QCoroSignal>

#include <QAudioDevice>
#include <QAudioInput>
#include <QAudioSource>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <chrono>

namespace lexo {
namespace {

using namespace std::chrono_literals;

// Finishing the file (the muxer writes its index at the end) normally takes a few milliseconds.
constexpr auto finishTimeout = 5s;

QMediaRecorder::Quality qtQuality(VoiceRecorderSettings::Quality quality)
{
    switch (quality) {
    case VoiceRecorderSettings::Quality::low:
        return QMediaRecorder::LowQuality;
    case VoiceRecorderSettings::Quality::medium:
        return QMediaRecorder::NormalQuality;
    case VoiceRecorderSettings::Quality::high:
        break;
    }
    return QMediaRecorder::HighQuality;
}

// Mono 16-bit at the recording's rate where the device supports it, otherwise the device's
// preferred format, which may differ in rate, channels and sample type. The level source and the
// meter must therefore both be given the format returned here.
QAudioFormat meterFormat(const QAudioDevice &device, int sampleRate)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return device.isFormatSupported(format) ? format : device.preferredFormat();
}

// One recording to one file. The object must outlive the task returned by stop(), which uses the
// recorder again after each wait.
class QtVoiceRecorder final : public VoiceRecorder {
public:
    QtVoiceRecorder(const QAudioDevice &device, const QString &filePath, const VoiceRecorderSettings &settings)
        : m_device(device)
        , m_input(device)
        , m_meterFormat(meterFormat(device, settings.sampleRate))
        , m_meter(m_meterFormat)
    {
        m_session.setAudioInput(&m_input);
        m_session.setRecorder(&m_recorder);
        QMediaFormat format(QMediaFormat::Mpeg4Audio);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        m_recorder.setMediaFormat(format);
        m_recorder.setAudioSampleRate(settings.sampleRate);
        m_recorder.setAudioChannelCount(settings.numberOfChannels);
        m_recorder.setQuality(qtQuality(settings.quality));
        m_recorder.setOutputLocation(QUrl::fromLocalFile(filePath));
        // The recorder is its own context object, so the connection ends with it, and the handler
        // captures nothing of this class.
        QObject::connect(&m_recorder, &QMediaRecorder::errorOccurred, &m_recorder,
            [](QMediaRecorder::Error, const QString &description) {
                LexoLog::error(LexoLog::app(), u"Voice recorder failed · %{public}s", { description });
            });
    }

    bool record() override
    {
        m_recorder.record();
        // Checked right after starting, so a failure reported at once returns false before the
        // level source is opened. An error that comes later is only logged by the handler above.
        if (m_recorder.recorderState() != QMediaRecorder::RecordingState
            || m_recorder.error() != QMediaRecorder::NoError)
            return false;
        // The meter is read by polling on each tick: some sources never signal readyRead for small
        // reads, but always hand over what they have.
        m_levelSource = std::make_unique<QAudioSource>(m_device, m_meterFormat);
        m_levelInput = m_levelSource->start();
        return true;
    }

    QCoro::Task<void> stop() override
    {
        if (m_levelSource)
            m_levelSource->stop();
        // Cleared so that a later averagePower() does not read from the stopped source.
        m_levelInput = nullptr;
        // A recorder that never started or has already stopped would send no further state change,
        // and waiting for one would last the full timeout.
        if (m_recorder.recorderState() == QMediaRecorder::StoppedState)
            co_return;
        m_recorder.stop();
        // The state is checked again after each signal, and each wait has its own timeout: a
        // change to some other state after 3 seconds would allow 5 more. On a timeout the task
        // ends normally, so the caller learns of it only from the log.
        while (m_recorder.recorderState() != QMediaRecorder::StoppedState) {
            const auto changed = co_await qCoro(&m_recorder, &QMediaRecorder::recorderStateChanged, finishTimeout);
            if (!changed) {
                LexoLog::error(LexoLog::app(), u"Voice recorder did not finish its file in time");
                co_return;
            }
        }
    }

    // Each call takes what the source has gathered since the previous one and feeds it to the
    // meter first. Before record() and after stop() there is nothing to read, and the meter is
    // asked as it stands.
    float averagePower() override
    {
        if (m_levelInput)
            m_meter.feed(m_levelInput->readAll());
        return m_meter.averagePower();
    }

private:
    QAudioDevice m_device;
    // Declared before the input and the recorder it refers to, so it is destroyed after them.
    QMediaCaptureSession m_session;
    QAudioInput m_input;
    QMediaRecorder m_recorder;
    // Must stay above m_meter, which is constructed from it.
    QAudioFormat m_meterFormat;
    AudioLevelMeter m_meter;
    std::unique_ptr<QAudioSource> m_levelSource;
    // Belongs to m_levelSource and is valid only as long as that source is.
    QIODevice *m_levelInput = nullptr;
};

} // namespace

// The inputs are listed anew on each call, so plugging in a microphone turns denied into granted.
MicrophoneAuthorization QtVoiceRecorderDevice::authorization() const
{
    return QMediaDevices::audioInputs().isEmpty() ? MicrophoneAuthorization::denied : MicrophoneAuthorization::granted;
}

QCoro::Task<bool> QtVoiceRecorderDevice::requestAccess()
{
    co_return authorization() == MicrophoneAuthorization::granted;
}

// Returns null and sets `failure` when recording is impossible; on success `failure` is left
// untouched.
std::unique_ptr<VoiceRecorder> QtVoiceRecorderDevice::makeRecorder(
    const QString &filePath, const VoiceRecorderSettings &settings, QString &failure)
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        failure = QStringLiteral("no audio input device");
        return nullptr;
    }
    // Asks about encoding in particular, because a system that can play AAC may still be unable to
    // write it.
    if (!QMediaFormat(QMediaFormat::Mpeg4Audio)
             .supportedAudioCodecs(QMediaFormat::Encode)
             .contains(QMediaFormat::AudioCodec::AAC)) {
        failure = QStringLiteral("AAC in MPEG-4 audio cannot be encoded (media plugins missing)");
        return nullptr;
    }
    return std::make_unique<QtVoiceRecorder>(device, filePath, settings);
}

void QtVoiceRecorderDevice::openMicrophoneSettings()
{
    struct Panel {
        const char *program;
        const char *argument;
    };
    // Tried in this order, and the first program found is the only one started: with both
    // installed GNOME's opens, with neither nothing happens.
    for (const Panel &panel :
        { Panel { "gnome-control-center", "sound" }, Panel { "systemsettings", "kcm_pulseaudio" } }) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(panel.program));
        if (!program.isEmpty()) {
            QProcess::startDetached(program, { QString::fromLatin1(panel.argument) });
            return;
        }
    }
}

} // namespace lexo
