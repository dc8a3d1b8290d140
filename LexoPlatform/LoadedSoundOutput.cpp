/*
 * Stands in front of a sound device that may not exist yet, keeping the clip and settings given
 * until then. Only playFromStart() makes the device, through output(), which hands the settings
 * over; the other methods act on an existing device and otherwise just remember the value or do
 * nothing.
 */
#include "LexoPlatform/LoadedSoundOutput.h"

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/DeviceLibrary.h"
#include "LexoPlatform/SoundDevices.h"

namespace lexo {

LoadedSoundOutput::LoadedSoundOutput(DeviceLibrary &library, QObject *parent)
    : PcmPlaying(parent)
    , m_library(library)
{
}

LoadedSoundOutput::~LoadedSoundOutput() = default;

PcmPlaying *LoadedSoundOutput::output()
{
    if (m_output)
        return m_output.get();
    const SoundDevices *devices = m_library.devices<SoundDevices>();
    if (!devices)
        return nullptr;
    m_output = devices->makeOutput();
    // The volume is passed on even if it was never set (1.0); the two settings below only if asked
    // for, so the device otherwise keeps its own defaults.
    m_output->setVolume(m_volume);
    if (m_bufferLength)
        m_output->setBufferLength(*m_bufferLength);
    if (m_playsAsClicks)
        m_output->playAsClicks();
    // Signals are chained to this object's own, so listeners connected before the device existed
    // hear it too.
    connect(m_output.get(), &PcmPlaying::started, this, &PcmPlaying::started);
    connect(m_output.get(), &PcmPlaying::playedBack, this, &PcmPlaying::playedBack);
    connect(m_output.get(), &PcmPlaying::playbackFailed, this, &PcmPlaying::playbackFailed);
    return m_output.get();
}

void LoadedSoundOutput::load(PcmBuffer clip)
{
    if (m_output)
        m_output->load(std::move(clip));
    else
        m_clip = std::move(clip);
}

void LoadedSoundOutput::playFromStart()
{
    PcmPlaying *device = output();
    if (!device)
        throw AudioError::noOutputDevice(QStringLiteral("sound library not loaded: ") + m_library.errorString());
    // The throw above comes before the clip is moved out, so a failed play keeps it for the next
    // try.
    if (m_clip) {
        device->load(std::move(*m_clip));
        // A moved-from optional still holds a value: without the reset the next play would load it
        // over the device's clip.
        m_clip.reset();
    }
    device->playFromStart();
}

void LoadedSoundOutput::stop()
{
    if (m_output)
        m_output->stop();
}

void LoadedSoundOutput::setVolume(double volume)
{
    m_volume = volume;
    if (m_output)
        m_output->setVolume(volume);
}

double LoadedSoundOutput::playedSeconds() const
{
    return m_output ? m_output->playedSeconds() : 0.0;
}

void LoadedSoundOutput::setBufferLength(std::chrono::milliseconds length)
{
    m_bufferLength = length;
    if (m_output)
        m_output->setBufferLength(length);
}

void LoadedSoundOutput::playAsClicks()
{
    m_playsAsClicks = true;
    if (m_output)
        m_output->playAsClicks();
}

bool LoadedSoundOutput::append(const PcmBuffer &clip, std::chrono::milliseconds pauseBefore)
{
    // Without a device nothing plays that the clip could join.
    return m_output && m_output->append(clip, pauseBefore);
}

} // namespace lexo
