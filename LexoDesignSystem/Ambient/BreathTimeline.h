#pragma once

#include "LexoDesignSystem/Ambient/AmbientTimeline.h"

#include <QVariantList>
#include <QVector2D>

#include <array>

namespace lexo {

// Drives the breathing mesh at 12 frames a second (4 when throttled): the nine mesh points for each
// tick, at rest (time 0, no pulse) when frozen.
class BreathTimeline : public lexo::AmbientTimeline {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList points READ points NOTIFY frameChanged)
    Q_PROPERTY(double pulse READ pulse NOTIFY frameChanged)

public:
    using AmbientTimeline::AmbientTimeline;

    [[nodiscard]] QVariantList points() const;
    [[nodiscard]] const std::array<QVector2D, 9> &meshPoints() const { return m_points; }
    [[nodiscard]] double pulse() const { return m_pulse; }

protected:
    [[nodiscard]] std::chrono::milliseconds frameInterval(bool throttled) const override;
    [[nodiscard]] bool ticksWhenFrozen() const override { return true; }
    void computeFrame(double t) override;

private:
    std::array<QVector2D, 9> m_points {};
    double m_pulse = 0;
};

} // namespace lexo
