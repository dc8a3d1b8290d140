#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace lexo {

// The system speech synthesiser as the pronunciation player uses it: one text at a time, reporting
// once when that text has finished or was cancelled.
class SystemSpeaking {
public:
    virtual ~SystemSpeaking() = default;

    // Speaks `text`; "en-GB" picks a British voice, every other code an American one. An empty text
    // changes nothing. An utterance still speaking is stopped first and never reports.
    virtual void speak(const QString &text, const QString &language) = 0;
    // Stops the current utterance at once; its end is reported through onFinish.
    virtual void stop() = 0;
    // The utterance being spoken; none when idle.
    [[nodiscard]] virtual std::optional<quint64> currentUtterance() const = 0;
    // Called when the current utterance finishes or is cancelled; set by the owner before each request.
    virtual void setOnFinish(std::function<void()> onFinish) = 0;
};

} // namespace lexo
