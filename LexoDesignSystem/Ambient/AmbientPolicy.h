#pragma once

#include "LexoDesignSystem/Ambient/RendererProbe.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"

#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class AccessibilitySettings;
class SystemSignals;

// The system conditions every ambient background obeys, as flags that change only on real changes.
// One policy, made by the composition root, serves every background; the heat of the machine is
// polled only while some background animates. `softwareRaster` says the windows are drawn by the
// processor, where an animated background would keep cores busy: the backgrounds stand still then.
class AmbientPolicy : public QObject, public RootOwnedSingleton<AmbientPolicy> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool lowPowerMode READ lowPowerMode NOTIFY lowPowerModeChanged)
    Q_PROPERTY(bool thermalThrottled READ thermalThrottled NOTIFY thermalThrottledChanged)
    Q_PROPERTY(bool appOccluded READ appOccluded NOTIFY appOccludedChanged)
    Q_PROPERTY(bool increaseContrast READ increaseContrast NOTIFY increaseContrastChanged)
    Q_PROPERTY(bool appInactive READ appInactive NOTIFY appInactiveChanged)
    Q_PROPERTY(bool softwareRaster READ softwareRaster NOTIFY softwareRasterChanged)

public:
    // Both sources outlive the policy.
    AmbientPolicy(SystemSignals &systemSignals, AccessibilitySettings &accessibility, QObject *parent = nullptr);
    ~AmbientPolicy() override;

    [[nodiscard]] bool lowPowerMode() const { return m_lowPowerMode; }
    [[nodiscard]] bool thermalThrottled() const { return m_thermalThrottled; }
    [[nodiscard]] bool appOccluded() const { return m_appOccluded; }
    [[nodiscard]] bool increaseContrast() const { return m_increaseContrast; }
    [[nodiscard]] bool appInactive() const { return m_appInactive; }
    [[nodiscard]] bool softwareRaster() const { return m_softwareRaster; }

    // Re-reads the five signals; writes (and notifies) only what changed.
    void refresh();

    // A background says whether it currently animates; the heat is polled while any does.
    void setLayerAnimating(const QObject *layer, bool animating);

    // Learns from `window`'s next frame whether the application draws in software. Once is enough:
    // every window of the process has the same renderer.
    void observeRenderer(QQuickWindow &window);

Q_SIGNALS:
    void lowPowerModeChanged();
    void thermalThrottledChanged();
    void appOccludedChanged();
    void increaseContrastChanged();
    void appInactiveChanged();
    void softwareRasterChanged();

private:
    SystemSignals &m_signals;
    AccessibilitySettings &m_accessibility;
    QSet<const QObject *> m_animatingLayers;
    RendererProbe m_rendererProbe;
    bool m_lowPowerMode = false;
    bool m_thermalThrottled = false;
    bool m_appOccluded = false;
    bool m_increaseContrast = false;
    bool m_appInactive = false;
    bool m_softwareRaster = false;
};

} // namespace lexo
