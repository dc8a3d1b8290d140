#pragma once

#include <QObject>

namespace lexo {

// The system conditions that decide how much an animated background may cost: power saving, heat,
// whether the application is in front and whether its windows can be seen. `changed` is emitted
// after any of them may have changed.
class SystemSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] virtual bool lowPowerMode() const = 0;
    [[nodiscard]] virtual bool thermalThrottled() const = 0;
    [[nodiscard]] virtual bool appInactive() const = 0;
    [[nodiscard]] virtual bool appOccluded() const = 0;

    // Heat is only known by polling; callers keep polling on while something animates.
    virtual void setThermalPolling(bool polling) = 0;
    [[nodiscard]] virtual bool isThermalPolling() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace lexo
