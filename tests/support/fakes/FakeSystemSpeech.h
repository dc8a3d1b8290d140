#pragma once

#include "LexoServices/audio/SystemSpeaking.h"

#include <QList>
#include <QMetaObject>

namespace lexo::test {

// System speech without a voice: speak records the text and makes a new utterance current (numbered
// from 1 in order); finish() ends the current utterance as the synthesiser does once it has spoken,
// stop() as a cancel. As with the real service, the end is reported from the event loop, after the
// call that ended it. reportEnd() sends an end for any utterance, so a test can deliver a late end
// of an older one.
class FakeSystemSpeech final : public SystemSpeaking {
public:
    struct Said {
        QString text;
        QString language;
    };

    QList<Said> said;
    int stops = 0;

    void speak(const QString &text, const QString &language) override
    {
        if (text.isEmpty())
            return;
        said.append({ text, language });
        m_current = quint64(said.size());
    }
    void stop() override
    {
        ++stops;
        finish();
    }
    [[nodiscard]] std::optional<quint64> currentUtterance() const override { return m_current; }

    void finish()
    {
        if (!m_current)
            return;
        const quint64 utterance = *m_current;
        m_current.reset();
        reportEnd(utterance);
    }
    void reportEnd(quint64 utterance)
    {
        QMetaObject::invokeMethod(
            this, [this, utterance] { Q_EMIT finished(utterance); }, Qt::QueuedConnection);
    }

private:
    std::optional<quint64> m_current;
};

} // namespace lexo::test
