#pragma once

#include "LexoDesignSystem/Ambient/AmbientStamp.h"

#include <QList>
#include <QVector2D>

#include <array>

namespace lexo {

// The breathing 3 × 3 mesh: its swell after drill events and where its nine points stand.
struct BreathBackground {
    // Milestones swell by 1.2 over 6 s, acknowledgements by 1 over 3 s; the sum is capped at 1.2.
    [[nodiscard]] static double pulseLevel(const QList<AmbientStamp> &stamps, double t);
    // The nine points in unit coordinates (x right, y down), row by row. Corners stay put, edge
    // midpoints slide along their edge, the centre wanders; a pulse widens every excursion.
    [[nodiscard]] static std::array<QVector2D, 9> meshPoints(double t, double pulse);
};

} // namespace lexo
