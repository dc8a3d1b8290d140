#include "LexoPlatform/SoundDevices.h"
#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoPlatform/devices/QtVoiceRecorderDevice.h"
#include "LexoPlatform/devices/SpeechSynthesizer.h"

#include <QFileInfo>
#include <QString>

#include <dlfcn.h>

extern "C" Q_DECL_EXPORT const lexo::SoundDevices *lexoSoundDevices();

namespace {

// lexo-voice, which the build and the installation put beside this library.
QString voiceProgram()
{
    Dl_info library {};
    if (::dladdr(reinterpret_cast<const void *>(&lexoSoundDevices), &library) == 0 || !library.dli_fname)
        return QStringLiteral("lexo-voice");
    return QFileInfo(QString::fromLocal8Bit(library.dli_fname)).absolutePath() + QStringLiteral("/lexo-voice");
}

const lexo::SoundDevices soundDevices {
    lexo::SoundDevices::currentVersion,
    []() -> std::unique_ptr<lexo::PcmPlaying> { return std::make_unique<lexo::PcmPlayer>(); },
    []() -> std::unique_ptr<lexo::SpeechSynthesizing> {
        return std::make_unique<lexo::SpeechSynthesizer>(voiceProgram());
    },
    []() -> std::unique_ptr<lexo::VoiceRecorderDevice> { return std::make_unique<lexo::QtVoiceRecorderDevice>(); },
};

} // namespace

// The sound library's entry point (SoundDevices::entry), which DeviceLibrary resolves.
extern "C" Q_DECL_EXPORT const lexo::SoundDevices *lexoSoundDevices()
{
    return &soundDevices;
}
