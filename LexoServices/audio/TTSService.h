#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace lexo {

class SpeechSynthesizing;

// The system speech synthesiser for pronunciations: one text at a time, with an American or British
// English voice, reporting once when that text has finished or was cancelled.
class TTSService : public QObject {
    Q_OBJECT
public:
    explicit TTSService(SpeechSynthesizing &synthesizer, QObject *parent = nullptr);
    ~TTSService() override;

    // Speaks `text`; "en-GB" picks a British voice, every other code an American one. An empty text
    // changes nothing. An utterance still speaking is stopped first and never reports.
    void speak(const QString &text, const QString &language);
    // Stops the current utterance at once; its end is reported through onFinish.
    void stop();

    // The utterance being spoken; none when idle.
    [[nodiscard]] std::optional<quint64> currentUtterance() const { return m_currentUtterance; }
    // Called when the current utterance finishes or is cancelled; set by the owner before each request.
    void setOnFinish(std::function<void()> onFinish) { m_onFinish = std::move(onFinish); }

private:
    void onUtteranceEnded(quint64 utterance);

    SpeechSynthesizing &m_synthesizer;
    std::optional<quint64> m_currentUtterance;
    std::function<void()> m_onFinish;
};

} // namespace lexo
