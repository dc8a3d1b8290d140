#pragma once

#include "LexoDesignSystem/Ambient/AmbientStamp.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace lexo {

class Clock;

// Turns drill progress into short-lived stamps and an activity window: a few seconds after an event
// during which a resting background may move. A burst keeps one window open while each event comes
// within the window of the one before; the first event 6 s or more after the window opened still
// counts, then closes it and silences the responder for 4 s.
class AmbientResponder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that reports drill progress.")
    Q_PROPERTY(bool windowActive READ windowActive NOTIFY windowActiveChanged)

public:
    static constexpr std::chrono::milliseconds acknowledgeWindow { 3000 };
    static constexpr std::chrono::milliseconds milestoneWindow { 6500 };
    static constexpr qsizetype maximumStamps = 6;
    static constexpr std::chrono::milliseconds cooldownTrigger { 6000 };
    static constexpr std::chrono::milliseconds cooldownLength { 4000 };
    static constexpr double pruneAge = 7.5;

    // `clock` gives the time and runs the window's wait; it outlives the responder. `windowScale`
    // multiplies the window lengths (the application passes 1).
    explicit AmbientResponder(Clock &clock, double windowScale = 1.0, QObject *parent = nullptr);
    ~AmbientResponder() override;

    [[nodiscard]] const QList<AmbientStamp> &stamps() const { return m_stamps; }
    [[nodiscard]] bool windowActive() const { return m_windowActive; }

    // Records an event (ignored while cooling down) and opens or re-arms the window.
    void emit(AmbientEventKind kind);

Q_SIGNALS:
    void windowActiveChanged();
    // Stamps were added or dropped, or pruning ran.
    void stampsChanged();

private:
    using ms = std::chrono::milliseconds;

    [[nodiscard]] ms now() const;
    [[nodiscard]] double ambientSeconds(ms time) const;
    void armWindow(ms length);
    void startCooldown(ms t);
    void endWindow();
    void pruneStamps();
    void setWindowActive(bool active);

    Clock &m_clock;
    double m_windowScale;
    QList<AmbientStamp> m_stamps;
    bool m_windowActive = false;
    quint64 m_windowGeneration = 0;
    std::optional<ms> m_continuousStart;
    std::optional<ms> m_cooldownUntil;
};

} // namespace lexo
