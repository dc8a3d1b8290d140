#pragma once

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>

namespace lexo {

class Clock;

// The seconds until another code may be requested, counted down once a second on the clock. One
// countdown at a time: starting again restarts it, and the one before ends at its next tick
// without counting. Ends with its owner.
class ResendCountdown final : public QObject {
    Q_OBJECT

public:
    // The clock outlives the countdown.
    explicit ResendCountdown(Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] int seconds() const { return m_seconds; }
    [[nodiscard]] bool isRunning() const { return m_seconds > 0; }
    // Shows `from` at once, then one less every second down to 0.
    void start(int from);

Q_SIGNALS:
    void secondsChanged();

private:
    void setSeconds(int seconds);
    static QCoro::Task<> run(QPointer<ResendCountdown> self, Clock &clock, quint64 generation);

    Clock &m_clock;
    int m_seconds = 0;
    quint64 m_generation = 0;
};

} // namespace lexo
