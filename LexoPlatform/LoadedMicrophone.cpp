/*
 * Forwards microphone calls to a device created on demand from the sound library, with a fixed
 * fallback for each call when there is none. All calls go through device(), and the library is
 * held by reference, so it must outlive this object.
 */
#include "LexoPlatform/LoadedMicrophone.h"

#include "LexoPlatform/DeviceLibrary.h"
#include "LexoPlatform/SoundDevices.h"

namespace lexo {

namespace {

// A coroutine that finishes with false, so requestAccess can return a task without being a
// coroutine itself.
QCoro::Task<bool> refused()
{
    co_return false;
}

} // namespace

LoadedMicrophone::LoadedMicrophone(DeviceLibrary &library)
    : m_library(library)
{
}

LoadedMicrophone::~LoadedMicrophone() = default;

VoiceRecorderDevice *LoadedMicrophone::device() const
{
    // Only a created device is kept; after a failure the next call asks the library again.
    if (!m_device) {
        if (const SoundDevices *devices = m_library.devices<SoundDevices>())
            m_device = devices->makeMicrophone();
    }
    return m_device.get();
}

MicrophoneAuthorization LoadedMicrophone::authorization() const
{
    VoiceRecorderDevice *microphone = device();
    return microphone ? microphone->authorization() : MicrophoneAuthorization::denied;
}

QCoro::Task<bool> LoadedMicrophone::requestAccess()
{
    if (VoiceRecorderDevice *microphone = device())
        return microphone->requestAccess();
    return refused();
}

std::unique_ptr<VoiceRecorder> LoadedMicrophone::makeRecorder(
    const QString &filePath, const VoiceRecorderSettings &settings, QString &failure)
{
    if (VoiceRecorderDevice *microphone = device())
        return microphone->makeRecorder(filePath, settings, failure);
    // The caller gets the reason through failure alongside the null recorder.
    failure = QStringLiteral("sound library not loaded: ") + m_library.errorString();
    return nullptr;
}

void LoadedMicrophone::openMicrophoneSettings()
{
    if (VoiceRecorderDevice *microphone = device())
        microphone->openMicrophoneSettings();
}

} // namespace lexo
