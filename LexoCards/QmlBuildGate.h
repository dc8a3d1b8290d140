#pragma once

#include <utility>

namespace lexo {

// Holds back a format's input-change signal while QML sets its initial bindings, so the format
// computes once when the object is complete instead of once per input.
class QmlBuildGate {
public:
    void begin() { m_building = true; }

    // True when the change should be announced now; while building it is only noted.
    [[nodiscard]] bool note()
    {
        if (!m_building)
            return true;
        m_changedWhileBuilding = true;
        return false;
    }

    // True when a change noted while building is still to be announced.
    [[nodiscard]] bool complete()
    {
        m_building = false;
        return std::exchange(m_changedWhileBuilding, false);
    }

private:
    bool m_building = false;
    bool m_changedWhileBuilding = false;
};

} // namespace lexo
