#pragma once

#include "LexoPlatform/SystemSignals.h"
#include "LexoPlatform/ThermalZones.h"

#include <QTimer>

class QDBusVariant;

namespace lexo {

// The desktop's signals: power saving from the XDG desktop portal's power profile monitor, heat
// from the kernel's thermal zones (polled every 10 s while asked), activity from the application
// state, occlusion from the application's top-level windows.
class DesktopSystemSignals final : public SystemSignals {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds thermalInterval { 10000 };

    explicit DesktopSystemSignals(QString thermalRoot = ThermalZones::defaultRoot, QObject *parent = nullptr);
    ~DesktopSystemSignals() override;

    [[nodiscard]] bool lowPowerMode() const override { return m_lowPowerMode; }
    [[nodiscard]] bool thermalThrottled() const override { return m_thermalThrottled; }
    [[nodiscard]] bool appInactive() const override { return m_appInactive; }
    [[nodiscard]] bool appOccluded() const override { return m_appOccluded; }

    void setThermalPolling(bool polling) override;
    [[nodiscard]] bool isThermalPolling() const override { return m_thermalTimer.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onPortalPropertiesChanged(
        const QString &interfaceName, const QVariantMap &changed, const QStringList &invalidated);

private:
    void readPowerSaver();
    void readThermal();
    void readApplication();
    void scheduleWindowRead();
    void readWindows();
    void update(bool &field, bool value);

    QString m_thermalRoot;
    QTimer m_thermalTimer;
    bool m_windowReadPending = false;
    bool m_lowPowerMode = false;
    bool m_thermalThrottled = false;
    bool m_appInactive = false;
    bool m_appOccluded = false;
};

} // namespace lexo
