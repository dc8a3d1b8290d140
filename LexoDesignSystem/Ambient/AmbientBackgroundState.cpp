/*
 * Combines the view's own inputs with the flags of the responder and the policy into one
 * AmbientDerivation. Setters and condition signals lead to recompute, which gathers the inputs
 * anew, tells the policy whether this layer animates and emits derivedChanged only for a different
 * result. Setters recompute before they emit inputsChanged, so its listeners read current results.
 */
#include "LexoDesignSystem/Ambient/AmbientBackgroundState.h"

#include "LexoDesignSystem/Ambient/AmbientPolicy.h"
#include "LexoDesignSystem/Ambient/AmbientResponder.h"

namespace lexo {

AmbientBackgroundState::AmbientBackgroundState(QObject *parent)
    : QObject(parent)
    , m_style(rawValue(AmbientStyle::rain))
{
    // m_animating stays false although the default rain is running; the recompute in setPolicy
    // makes the first report.
    m_derived = AmbientDerivation::derive({});
}

AmbientBackgroundState::~AmbientBackgroundState()
{
    // A leftover entry would keep the policy's thermal polling on. If the policy was destroyed
    // first, m_policy is already null.
    if (m_policy && m_animating)
        m_policy->setLayerAnimating(this, false);
}

void AmbientBackgroundState::setStyle(const QString &style)
{
    if (style == m_style)
        return;
    m_style = style;
    recompute();
    Q_EMIT inputsChanged();
}

void AmbientBackgroundState::setEngaged(bool engaged)
{
    if (engaged == m_engaged)
        return;
    m_engaged = engaged;
    recompute();
    Q_EMIT inputsChanged();
}

void AmbientBackgroundState::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion == m_reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    recompute();
    Q_EMIT inputsChanged();
    // Reduced motion freezes the layer, and stamps() is empty while frozen, so listeners have to
    // read it again.
    Q_EMIT stampsChanged();
}

void AmbientBackgroundState::setResponder(AmbientResponder *responder)
{
    if (responder == m_responder)
        return;
    // Removes all connections from the old responder to this object, including the lambda on
    // destroyed, which has this object as its context.
    if (m_responder)
        m_responder->disconnect(this);
    m_responder = responder;
    if (m_responder) {
        connect(m_responder, &AmbientResponder::windowActiveChanged, this, &AmbientBackgroundState::recompute);
        connect(m_responder, &AmbientResponder::stampsChanged, this, &AmbientBackgroundState::stampsChanged);
        // Qt clears the QPointer before it emits destroyed, so recompute already sees no responder
        // and stamps() returns an empty list.
        connect(m_responder, &QObject::destroyed, this, [this] {
            recompute();
            Q_EMIT stampsChanged();
        });
    }
    recompute();
    Q_EMIT inputsChanged();
    Q_EMIT stampsChanged();
}

void AmbientBackgroundState::setPolicy(AmbientPolicy *policy)
{
    if (policy == m_policy)
        return;
    if (m_policy) {
        if (m_animating)
            m_policy->setLayerAnimating(this, false);
        m_policy->disconnect(this);
    }
    // The new policy knows nothing of this layer yet. Starting from false lets the recompute below
    // register it if it animates.
    m_animating = false;
    m_policy = policy;
    if (m_policy) {
        for (auto changed : { &AmbientPolicy::lowPowerModeChanged, &AmbientPolicy::thermalThrottledChanged,
                 &AmbientPolicy::appOccludedChanged, &AmbientPolicy::increaseContrastChanged,
                 &AmbientPolicy::appInactiveChanged, &AmbientPolicy::softwareRasterChanged })
            connect(m_policy, changed, this, &AmbientBackgroundState::recompute);
    }
    recompute();
    Q_EMIT inputsChanged();
}

QList<AmbientStamp> AmbientBackgroundState::stamps() const
{
    if (!m_derived.passesStamps || !m_responder)
        return {};
    return m_responder->stamps();
}

void AmbientBackgroundState::recompute()
{
    AmbientDerivation::Inputs in;
    in.style = ambientStyleFromStored(m_style);
    in.engaged = m_engaged;
    in.hasResponder = !m_responder.isNull();
    in.windowActive = m_responder && m_responder->windowActive();
    in.reduceMotion = m_reduceMotion;
    // Without a policy the flags keep their false defaults, so no system condition applies.
    if (m_policy) {
        in.increaseContrast = m_policy->increaseContrast();
        in.lowPowerMode = m_policy->lowPowerMode();
        in.thermalThrottled = m_policy->thermalThrottled();
        in.appOccluded = m_policy->appOccluded();
        in.appInactive = m_policy->appInactive();
        in.softwareRaster = m_policy->softwareRaster();
    }
    const AmbientDerivation derived = AmbientDerivation::derive(in);
    // A solid background has nothing to move, so it does not count as animating even when it is
    // not paused.
    const bool animating = derived.effectiveStyle != AmbientStyle::solid && !derived.paused;
    // Has to come before the early return: after a change of policy the derivation can be equal
    // while the new policy still has to hear of this layer.
    if (m_policy && animating != m_animating)
        m_policy->setLayerAnimating(this, animating);
    m_animating = animating;
    if (derived == m_derived)
        return;
    m_derived = derived;
    Q_EMIT derivedChanged();
}

} // namespace lexo
