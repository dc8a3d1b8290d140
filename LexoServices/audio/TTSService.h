#pragma once

#include "LexoServices/audio/SystemSpeaking.h"

#include <QString>

#include <optional>

namespace lexo {

class SpeechSynthesizing;

// The system speech synthesiser for pronunciations: one text at a time, with an American or British
// English voice, reporting once when that text has finished or was cancelled.
class TTSService final : public SystemSpeaking {
    Q_OBJECT
public:
    explicit TTSService(SpeechSynthesizing &synthesizer, QObject *parent = nullptr);
    ~TTSService() override;

    void speak(const QString &text, const QString &language) override;
    void stop() override;
    [[nodiscard]] std::optional<quint64> currentUtterance() const override { return m_currentUtterance; }

private:
    void onUtteranceEnded(quint64 utterance);

    SpeechSynthesizing &m_synthesizer;
    std::optional<quint64> m_currentUtterance;
};

} // namespace lexo
