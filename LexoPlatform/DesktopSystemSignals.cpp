/*
 * Keeps four flags about the machine and the application and announces a change in them through
 * one signal. Power saving arrives by D-Bus, heat by a timer, activity by a Qt signal and window
 * visibility by an event filter on the application. Their handlers pass the fresh value to
 * update(), which emits changed() only when it differs. The constructor takes the first readings
 * itself, except that power saving follows later because its call is asynchronous.
 */
#include "LexoPlatform/DesktopSystemSignals.h"

#include "LexoPlatform/WindowOcclusion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace lexo {

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString powerInterface = QStringLiteral("org.freedesktop.portal.PowerProfileMonitor");
const QString powerSaverProperty = QStringLiteral("power-saver-enabled");
} // namespace

DesktopSystemSignals::DesktopSystemSignals(QString thermalRoot, QObject *parent)
    : SystemSignals(parent)
    , m_thermalRoot(std::move(thermalRoot))
{
    m_thermalTimer.setInterval(thermalInterval);
    connect(&m_thermalTimer, &QTimer::timeout, this, &DesktopSystemSignals::readThermal);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // Subscribed before the first read, so a change between the two is not lost. The SLOT text
        // is matched at run time and must follow the slot's declared parameter types.
        bus.connect(portalService, portalPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
            SLOT(onPortalPropertiesChanged(QString, QVariantMap, QStringList)));
        readPowerSaver();
    }

    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, &DesktopSystemSignals::readApplication);
        app->installEventFilter(this);
    }
    m_appInactive = QGuiApplication::applicationState() != Qt::ApplicationActive;
    readThermal();
    readWindows();
}

DesktopSystemSignals::~DesktopSystemSignals()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void DesktopSystemSignals::setThermalPolling(bool polling)
{
    if (polling == m_thermalTimer.isActive())
        return;
    if (polling) {
        // The timer's first tick comes only after a full interval, so without this read the value
        // could stay out of date for another 10 s.
        readThermal();
        m_thermalTimer.start();
    } else {
        m_thermalTimer.stop();
    }
}

// Installed on the application, so it sees events for other objects too and must return false to
// let them through. It runs before the window handles the event, so window state read here could
// still be the old one.
bool DesktopSystemSignals::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        if (watched->isWindowType())
            scheduleWindowRead();
        break;
    default:
        break;
    }
    return false;
}

// The portal object sends this signal for its other interfaces too, hence the name check. An
// invalidated property comes without its value and has to be fetched.
void DesktopSystemSignals::onPortalPropertiesChanged(
    const QString &interfaceName, const QVariantMap &changed, const QStringList &invalidated)
{
    if (interfaceName != powerInterface)
        return;
    if (changed.contains(powerSaverProperty))
        update(m_lowPowerMode, changed.value(powerSaverProperty).toBool());
    else if (invalidated.contains(powerSaverProperty))
        readPowerSaver();
}

void DesktopSystemSignals::readPowerSaver()
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(portalService, portalPath, propertiesInterface, QStringLiteral("Get"));
    call << powerInterface << powerSaverProperty;
    // The watcher is a child of this object, so no reply is handled after destruction.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        // No portal, or one without the monitor: power saving reads as off.
        update(m_lowPowerMode, !reply.isError() && reply.value().variant().toBool());
    });
}

void DesktopSystemSignals::readThermal()
{
    update(m_thermalThrottled, ThermalZones::anyAtPassiveTrip(m_thermalRoot));
}

void DesktopSystemSignals::readApplication()
{
    update(m_appInactive, QGuiApplication::applicationState() != Qt::ApplicationActive);
}

void DesktopSystemSignals::scheduleWindowRead()
{
    // Exposure arrives in bursts (every window, every resize): read once after the burst.
    if (m_windowReadPending)
        return;
    m_windowReadPending = true;
    QMetaObject::invokeMethod(this, &DesktopSystemSignals::readWindows, Qt::QueuedConnection);
}

void DesktopSystemSignals::readWindows()
{
    // Cleared before the reading, so an event that comes during it schedules another.
    m_windowReadPending = false;
    QList<WindowOcclusion::Window> windows;
    const QWindowList all = QGuiApplication::topLevelWindows();
    for (const QWindow *window : all)
        windows.append(WindowOcclusion::describe(*window));
    update(m_appOccluded, WindowOcclusion::isOccluded(windows));
}

void DesktopSystemSignals::update(bool &field, bool value)
{
    if (field == value)
        return;
    // Stored before the signal, so a slot that asks for the value gets the new one.
    field = value;
    Q_EMIT changed();
}

} // namespace lexo
