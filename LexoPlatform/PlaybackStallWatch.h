#pragma once

#include <QtGlobal>

#include <chrono>

namespace lexo {

// Tells a sound output that has stopped taking a clip from one that is only slow. Its readings are how
// much of the clip the device has taken so far. A sound server may take a whole buffer ahead and ask
// for nothing until it has played it, so a pause in the readings is normal up to the clip's own length;
// playback has stalled once nothing more was taken for the clip's length plus `margin`. Two readings
// in a row must find it so: a reading taken after the thread was held up elsewhere, before the output
// had its turn to hand over more, cannot decide alone. Header-only, as the sound library uses it.
class PlaybackStallWatch {
public:
    using ms = std::chrono::milliseconds;
    static constexpr ms margin { 5000 };

    PlaybackStallWatch(ms clipLength, ms startedAt)
        : m_limit(clipLength + margin)
        , m_lastProgressAt(startedAt)
    {
    }

    // Takes a reading of the amount taken (in any unit that grows with it) at `now`; true once
    // playback has stalled.
    [[nodiscard]] bool stalled(qint64 taken, ms now)
    {
        if (taken != m_taken) {
            m_taken = taken;
            m_lastProgressAt = now;
            m_overdueReadings = 0;
            return false;
        }
        if (now - m_lastProgressAt < m_limit)
            return false;
        return ++m_overdueReadings >= 2;
    }

private:
    ms m_limit;
    ms m_lastProgressAt;
    qint64 m_taken = 0;
    int m_overdueReadings = 0;
};

} // namespace lexo
