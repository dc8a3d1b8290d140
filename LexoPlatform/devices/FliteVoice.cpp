#include "LexoPlatform/devices/FliteVoice.h"

#include <QByteArray>

#include <algorithm>
#include <cstdlib>
#include <mutex>

// libflite's headers define many macros: this file is built outside the unity batches (CMakeLists.txt).
#include <flite/flite.h>

// The voice's own entry point, which its library exports without a header.
extern "C" cst_voice *register_cmu_us_slt(const char *voxdir);

namespace lexo {

namespace {

std::mutex &fliteSynthesisLock()
{
    static std::mutex lock;
    return lock;
}

// libflite's state and the voice, made on first use and kept for the process's life.
cst_voice *fliteSlt()
{
    static cst_voice *const voice = [] {
        flite_init();
        return register_cmu_us_slt(nullptr);
    }();
    return voice;
}

// Samples quieter than this (about -50 dBFS) count as silence before the first sound.
constexpr int kFliteSilence = 100;

} // namespace

FliteVoice::FliteVoice()
{
    const std::lock_guard lock(fliteSynthesisLock());
    fliteSlt();
}

PcmBuffer FliteVoice::synthesise(const QString &text) const
{
    const QByteArray utf8 = text.toUtf8();
    const std::lock_guard lock(fliteSynthesisLock());
    cst_voice *voice = fliteSlt();
    if (!voice)
        return {};
    cst_wave *wave = flite_text_to_wave(utf8.constData(), voice);
    if (!wave)
        return {};
    PcmBuffer clip;
    const int channels = cst_wave_num_channels(wave);
    const int samples = cst_wave_num_samples(wave) * channels;
    if (channels > 0 && samples > 0) {
        clip.sampleRate = cst_wave_sample_rate(wave);
        clip.channels = channels;
        const short *data = cst_wave_samples(wave);
        int first = 0;
        while (first < samples && std::abs(int(data[first])) < kFliteSilence)
            ++first;
        if (first < samples) {
            first = std::max(0, first / channels * channels - clip.sampleRate * keptLeadingMs / 1000 * channels);
            clip.samples.reserve(samples - first);
            for (int index = first; index < samples; ++index)
                clip.samples.append(float(data[index]) / 32768.0f);
        }
    }
    delete_wave(wave);
    if (clip.samples.isEmpty())
        return {};
    return clip;
}

} // namespace lexo
