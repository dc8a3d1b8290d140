#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace lexo {

// The system speech synthesiser as the pronunciation player uses it: one text at a time, reporting
// once through `finished` when that text has finished or was cancelled.
class SystemSpeaking : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Speaks `text`; "en-GB" picks a British voice, every other code an American one. An empty text
    // changes nothing. An utterance still speaking is stopped first and never reports.
    virtual void speak(const QString &text, const QString &language) = 0;
    // Stops the current utterance at once; its end is reported through `finished`.
    virtual void stop() = 0;
    // The utterance being spoken; none when idle.
    [[nodiscard]] virtual std::optional<quint64> currentUtterance() const = 0;

Q_SIGNALS:
    // The utterance that was current has finished or was cancelled; sent from the event loop, after
    // the call that ended it.
    void finished(quint64 utterance);
    // The utterance that is current cannot be heard: there is no sound output, or it failed. Its
    // `finished` follows.
    void outputUnavailable(quint64 utterance);
};

} // namespace lexo
