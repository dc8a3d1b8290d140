#pragma once

#include "domain/listening/PracticeAudioUnit.h"
#include "domain/listening/PracticeConfig.h"
#include "domain/listening/TrackRef.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace lexo {

// The listening playlist and the pure decisions the player runs on.
struct PracticeQueuePlan {
    QList<TrackRef> tracks;

    PracticeQueuePlan() = default;
    // Per unit, in order: effectiveRepeat English tracks, then its Chinese track when Chinese audio is
    // on and the unit has Chinese text.
    PracticeQueuePlan(const QList<PracticeAudioUnit> &units, const PracticeConfig &config);

    [[nodiscard]] bool isEmpty() const { return tracks.isEmpty(); }
    [[nodiscard]] qint64 count() const { return tracks.size(); }

    // The track after `index` under the loop mode; none to stop (and for an index out of range).
    [[nodiscard]] std::optional<qint64> nextIndex(qint64 index, QueueLoopMode loop) const;
    // The pause before `to` in whole milliseconds.
    [[nodiscard]] static qint64 gap(const TrackRef &from, const TrackRef &to, const PracticeConfig &config);
    // The unit to continue with when the unit list changed under the player: the first unit after
    // `after` in the old order that is still available, else (wrapping modes only) the first available.
    [[nodiscard]] static std::optional<QString> resumeUnitId(
        const QString &after, const QStringList &order, const QStringList &available, QueueLoopMode wrap);

    friend bool operator==(const PracticeQueuePlan &, const PracticeQueuePlan &) = default;
};

} // namespace lexo
