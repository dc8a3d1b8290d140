#pragma once

#include "LexoDesignSystem/Ambient/AmbientTimeline.h"

namespace lexo {

// Drives the rain shader at 24 frames a second (8 when throttled); frozen, it holds one still frame
// and has no timer at all.
class RainTimeline : public lexo::AmbientTimeline {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double time READ time NOTIFY frameChanged)
    Q_PROPERTY(double intensity READ intensity NOTIFY frameChanged)
    Q_PROPERTY(double pulse READ pulse NOTIFY frameChanged)
    Q_PROPERTY(double still READ still NOTIFY frameChanged)

public:
    using AmbientTimeline::AmbientTimeline;

    [[nodiscard]] double time() const { return m_time; }
    [[nodiscard]] double intensity() const { return m_intensity; }
    [[nodiscard]] double pulse() const { return m_pulse; }
    [[nodiscard]] double still() const { return m_still; }

protected:
    [[nodiscard]] std::chrono::milliseconds frameInterval(bool throttled) const override;
    [[nodiscard]] bool ticksWhenFrozen() const override { return false; }
    void computeFrame(double t) override;

private:
    double m_time = 0;
    double m_intensity = 0;
    double m_pulse = 0;
    double m_still = 1;
};

} // namespace lexo
