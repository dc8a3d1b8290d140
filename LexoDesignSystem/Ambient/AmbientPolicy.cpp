/*
 * Caches system conditions as flags and notifies for each flag separately. A change in either
 * source re-reads five flags through refresh, while softwareRaster arrives from the renderer probe
 * after a window is observed. In the other direction, layers report whether they animate, and that
 * decides whether thermal polling runs.
 */
#include "LexoDesignSystem/Ambient/AmbientPolicy.h"

#include "LexoPlatform/AccessibilitySettings.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/SystemSignals.h"

#include <QQuickWindow>

namespace lexo {

namespace {
// Stores the value before emitting, so a slot that reads the flag back gets the new one.
template <typename Signal> void write(AmbientPolicy *policy, bool &field, bool value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(policy->*changed)();
}
} // namespace

AmbientPolicy::AmbientPolicy(SystemSignals &systemSignals, AccessibilitySettings &accessibility, QObject *parent)
    : QObject(parent)
    , m_signals(systemSignals)
    , m_accessibility(accessibility)
{
    connect(&m_signals, &SystemSignals::changed, this, &AmbientPolicy::refresh);
    connect(&m_accessibility, &AccessibilitySettings::changed, this, &AmbientPolicy::refresh);
    connect(&m_rendererProbe, &RendererProbe::found, this, [this](bool software, const QByteArray &rendererName) {
        LexoLog::info(
            LexoLog::perf(), u"Renderer %{public}s · software %d", { QString::fromUtf8(rendererName), int(software) });
        write(this, m_softwareRaster, software, &AmbientPolicy::softwareRasterChanged);
    });
    // Takes in the starting values without waiting for a first change signal.
    refresh();
}

AmbientPolicy::~AmbientPolicy()
{
    // Layers still registered here had polling switched on, and nobody would switch it off after
    // this.
    if (!m_animatingLayers.isEmpty())
        m_signals.setThermalPolling(false);
}

void AmbientPolicy::refresh()
{
    write(this, m_lowPowerMode, m_signals.lowPowerMode(), &AmbientPolicy::lowPowerModeChanged);
    write(this, m_thermalThrottled, m_signals.thermalThrottled(), &AmbientPolicy::thermalThrottledChanged);
    write(this, m_increaseContrast, m_accessibility.increaseContrast(), &AmbientPolicy::increaseContrastChanged);
    write(this, m_appInactive, m_signals.appInactive(), &AmbientPolicy::appInactiveChanged);
    write(this, m_appOccluded, m_signals.appOccluded(), &AmbientPolicy::appOccludedChanged);
}

void AmbientPolicy::observeRenderer(QQuickWindow &window)
{
    m_rendererProbe.probe(window);
}

// Only the step between no animating layer and at least one reaches the signals: a second layer
// starting, or one of two stopping, changes nothing. Repeated reports from one layer count once.
// The pointer serves only as a key, so a layer must report false before it is destroyed.
void AmbientPolicy::setLayerAnimating(const QObject *layer, bool animating)
{
    const bool before = !m_animatingLayers.isEmpty();
    if (animating)
        m_animatingLayers.insert(layer);
    else
        m_animatingLayers.remove(layer);
    const bool after = !m_animatingLayers.isEmpty();
    if (before != after)
        m_signals.setThermalPolling(after);
}

} // namespace lexo
