/*
 * Builds the interface's animations from duration tokens and withholds them while motion is
 * reduced. Each accessor makes a LexoAnimation and passes it through unlessReduced; the QML
 * properties then wrap that result with toVariant. No animation is cached, so a read reflects the
 * setting at that moment.
 */
#include "LexoDesignSystem/tokens/LexoMotion.h"

#include "LexoPlatform/AccessibilitySettings.h"
#include "design-tokens/LexoTokens.h"

namespace lexo {

namespace {

// Tokens are in milliseconds and the animation takes seconds: 250 becomes 0.25.
LexoAnimation cubic(double durationMs, double x1, double y1, double x2, double y2)
{
    return LexoAnimation { durationMs / 1000.0, LexoAnimation::Curve::cubic, x1, y1, x2, y2, false, false };
}

// The curve (0.2, 0; 0, 1).
LexoAnimation standardCurve(double durationMs)
{
    return cubic(durationMs, 0.2, 0, 0, 1);
}

} // namespace

// The settings are held by reference and must outlive this object.
LexoMotion::LexoMotion(AccessibilitySettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    // Passing the signal on makes QML bindings read their animations again when the settings
    // change; without it they would keep the old ones.
    connect(&m_settings, &AccessibilitySettings::changed, this, &LexoMotion::changed);
}

bool LexoMotion::reduceMotion() const
{
    return m_settings.reduceMotion();
}

std::optional<LexoAnimation> LexoMotion::unlessReduced(const LexoAnimation &animation) const
{
    if (m_settings.reduceMotion())
        return std::nullopt;
    return animation;
}

std::optional<LexoAnimation> LexoMotion::instant() const
{
    return unlessReduced(standardCurve(LexoTokens::durationInstant));
}

std::optional<LexoAnimation> LexoMotion::quick() const
{
    return unlessReduced(standardCurve(LexoTokens::durationQuick));
}

std::optional<LexoAnimation> LexoMotion::standard() const
{
    return unlessReduced(standardCurve(LexoTokens::durationStandard));
}

std::optional<LexoAnimation> LexoMotion::enter() const
{
    // Both control points sit at x = 0, so the motion starts fast and settles gently.
    return unlessReduced(cubic(LexoTokens::durationEnter, 0, 0, 0, 1));
}

std::optional<LexoAnimation> LexoMotion::exit() const
{
    // The second control point is the end point, so the motion starts slowly and leaves at speed.
    return unlessReduced(cubic(LexoTokens::durationStandard, 0.3, 0, 1, 1));
}

std::optional<LexoAnimation> LexoMotion::ambient() const
{
    return unlessReduced(standardCurve(LexoTokens::animationAmbient));
}

std::optional<LexoAnimation> LexoMotion::shimmerLoop() const
{
    LexoAnimation loop { LexoTokens::animationShimmer / 1000.0, LexoAnimation::Curve::linear, 0, 0, 1, 1, true, false };
    return unlessReduced(loop);
}

std::optional<LexoAnimation> LexoMotion::pulseLoop() const
{
    LexoAnimation loop { LexoTokens::animationPulse / 1000.0, LexoAnimation::Curve::easeInOut, 0, 0, 1, 1, true, true };
    return unlessReduced(loop);
}

QVariant LexoMotion::toVariant(const std::optional<LexoAnimation> &animation)
{
    // A null pointer in the variant reads as null in QML, where an empty QVariant would read as
    // undefined.
    if (!animation)
        return QVariant::fromValue(nullptr);
    return QVariant::fromValue(*animation);
}

} // namespace lexo
