/*
 * Lets a test set the power, heat, activity and visibility flags by hand and see how often heat
 * polling was switched. The setters share one helper that stores the value and then signals, and
 * the getters read the stored values back.
 */
#pragma once

#include "LexoPlatform/SystemSignals.h"

namespace lexo::test {

// System signals set by the test; every change is announced as the desktop would.
class FakeSystemSignals final : public SystemSignals {
public:
    using SystemSignals::SystemSignals;

    [[nodiscard]] bool lowPowerMode() const override { return m_lowPower; }
    [[nodiscard]] bool thermalThrottled() const override { return m_thermal; }
    [[nodiscard]] bool appInactive() const override { return m_inactive; }
    [[nodiscard]] bool appOccluded() const override { return m_occluded; }
    void setThermalPolling(bool polling) override
    {
        m_polling = polling;
        // Counts calls, not changes, so a caller that repeats the same request shows up in the
        // number.
        ++pollingSwitches;
    }
    [[nodiscard]] bool isThermalPolling() const override { return m_polling; }

    void setLowPower(bool on) { set(m_lowPower, on); }
    void setThermal(bool on) { set(m_thermal, on); }
    void setInactive(bool on) { set(m_inactive, on); }
    void setOccluded(bool on) { set(m_occluded, on); }
    // Announces a change without changing anything.
    void ping() { Q_EMIT changed(); }

    int pollingSwitches = 0;

private:
    void set(bool &field, bool on)
    {
        // Stored before the signal, because directly connected slots run during the emit and read
        // the getters.
        field = on;
        Q_EMIT changed();
    }

    bool m_lowPower = false;
    bool m_thermal = false;
    bool m_inactive = false;
    bool m_occluded = false;
    bool m_polling = false;
};

} // namespace lexo::test
