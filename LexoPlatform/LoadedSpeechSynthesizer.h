#pragma once

#include "LexoPlatform/SpeechSynthesizing.h"

#include <memory>

namespace lexo {

class DeviceLibrary;

// The system speech synthesiser from the sound library, made at the first utterance. When the library
// cannot be loaded every utterance ends at once, as one without a sound output: nothing is heard.
class LoadedSpeechSynthesizer final : public SpeechSynthesizing {
    Q_OBJECT
public:
    explicit LoadedSpeechSynthesizer(DeviceLibrary &library, QObject *parent = nullptr);
    ~LoadedSpeechSynthesizer() override;

    quint64 speak(const QString &text, const QString &languageCode) override;
    void stopSpeaking() override;

private:
    SpeechSynthesizing *synthesizer();

    DeviceLibrary &m_library;
    std::unique_ptr<SpeechSynthesizing> m_synthesizer;
    quint64 m_lastRefused = 0; // the utterances numbered here while there is no synthesiser
};

} // namespace lexo
