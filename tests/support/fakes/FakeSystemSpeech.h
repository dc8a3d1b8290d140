#pragma once

#include "LexoServices/audio/SystemSpeaking.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>

namespace lexo::test {

// System speech without a voice: speak records the text and makes a new utterance current, keeping
// the finish callback that was set for it; finish() ends the current utterance as the synthesiser
// does once it has spoken, stop() as a cancel. As with the real service, the end is reported from
// the event loop, after the call that ended it. Every callback ever set stays callable through
// `callbacks`, so a test can deliver a late end of an older utterance.
class FakeSystemSpeech final : public SystemSpeaking {
public:
    struct Said {
        QString text;
        QString language;
    };

    QList<Said> said;
    QList<std::function<void()>> callbacks; // one per speak, in order
    int stops = 0;

    void speak(const QString &text, const QString &language) override
    {
        if (text.isEmpty())
            return;
        said.append({ text, language });
        callbacks.append(m_onFinish);
        m_current = quint64(said.size());
    }
    void stop() override
    {
        ++stops;
        finish();
    }
    [[nodiscard]] std::optional<quint64> currentUtterance() const override { return m_current; }
    void setOnFinish(std::function<void()> onFinish) override { m_onFinish = std::move(onFinish); }

    void finish()
    {
        if (!m_current)
            return;
        const std::function<void()> callback = callbacks.value(qsizetype(*m_current) - 1);
        m_current.reset();
        if (callback)
            QMetaObject::invokeMethod(QCoreApplication::instance(), callback, Qt::QueuedConnection);
    }

private:
    std::optional<quint64> m_current;
    std::function<void()> m_onFinish;
};

} // namespace lexo::test
