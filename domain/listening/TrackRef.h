#pragma once

#include "domain/listening/TrackKind.h"

#include <QString>

#include <optional>

namespace lexo {

// One track of the listening queue: a unit's English play number repeatIndex, or its Chinese play.
struct TrackRef {
    QString unitId;
    TrackKind kind = TrackKind::en;
    qint64 repeatIndex = 0;

    // "<unitId>-<kind>-<repeatIndex>", the key of the track's player item.
    [[nodiscard]] QString id() const;
    // The unit id before a track id's "-en-<n>" or "-zh-<n>" ending; none without such an ending.
    [[nodiscard]] static std::optional<QString> unitIdFromTrackId(const QString &trackId);

    friend bool operator==(const TrackRef &, const TrackRef &) = default;
};

} // namespace lexo
