/*
 * Plays the desktop's side of the GlobalShortcuts portal over D-Bus. CreateSession and
 * BindShortcuts each return a request path, and the results follow as a Response signal on that
 * path. CreateSession also stores the session path, which the signals for activation, changed
 * triggers and closing then use, so a client has to create its session before a test sends them.
 */
#include "LexoPlatform/desktop/FakeGlobalShortcutsPortal.h"

#include <QTimer>

namespace lexo::test {

namespace {
const QString kFakePortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
}

// The types are registered first, since QtDBus can't deliver a call whose argument types it
// doesn't know. The steps after that stop at the first failure, for example when the service name
// already has an owner, and isRegistered() is then false.
FakeGlobalShortcutsPortal::FakeGlobalShortcutsPortal()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("lexo-fake-portal")))
{
    PortalShortcut::registerMetaTypes();
    m_registered = m_bus.isConnected() && m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))
        && m_bus.registerObject(
            kFakePortalPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
}

FakeGlobalShortcutsPortal::~FakeGlobalShortcutsPortal()
{
    m_bus.unregisterObject(kFakePortalPath);
    m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    // Without this, connectToBus() would hand the next fake in the process this old connection,
    // because the name would still be in use.
    QDBusConnection::disconnectFromBus(QStringLiteral("lexo-fake-portal"));
}

// The path is built from the caller's bus name and its token, so the caller can listen there
// before it calls: ":1.42" with token "t" ends in "/request/1_42/t". Without a token the path
// would end in a slash, which D-Bus does not accept.
QString FakeGlobalShortcutsPortal::requestPath(const QDBusMessage &message, const QVariantMap &options) const
{
    QString sender = message.service().mid(1);
    sender.replace(u'.', u'_');
    return kFakePortalPath + QStringLiteral("/request/") + sender + u'/'
        + options.value(QStringLiteral("handle_token")).toString();
}

void FakeGlobalShortcutsPortal::respond(const QString &path, const QVariantMap &results)
{
    // After the method's reply, as a portal does.
    QTimer::singleShot(0, this, [this, path, results] {
        QDBusMessage response = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // The response code has to go as an unsigned number, and 0 means success.
        response << uint(0) << results;
        m_bus.send(response);
    });
}

QDBusObjectPath FakeGlobalShortcutsPortal::CreateSession(const QVariantMap &options, const QDBusMessage &message)
{
    QString sender = message.service().mid(1);
    sender.replace(u'.', u'_');
    session = kFakePortalPath + QStringLiteral("/session/") + sender + u'/'
        + options.value(QStringLiteral("session_handle_token")).toString();
    const QString path = requestPath(message, options);
    respond(path, { { QStringLiteral("session_handle"), session } });
    return QDBusObjectPath(path);
}

QDBusObjectPath FakeGlobalShortcutsPortal::BindShortcuts(const QDBusObjectPath &,
    const QList<PortalShortcut> &shortcuts, const QString &, const QVariantMap &options, const QDBusMessage &message)
{
    // Recorded before `givesKeys` is looked at, so a test can see the request even when no
    // shortcut gets keys; the answer is then an empty list, still with the success code.
    bound = shortcuts;
    QList<PortalShortcut> answer;
    for (const PortalShortcut &shortcut : shortcuts) {
        if (!givesKeys)
            break;
        QVariantMap described;
        described.insert(QStringLiteral("description"), shortcut.options.value(QStringLiteral("description")));
        described.insert(QStringLiteral("trigger_description"),
            QString(
                shortcut.options.value(QStringLiteral("preferred_trigger")).toString() + QStringLiteral(" (desktop)")));
        answer.append(PortalShortcut { shortcut.id, described });
    }
    const QString path = requestPath(message, options);
    respond(path, { { QStringLiteral("shortcuts"), QVariant::fromValue(answer) } });
    return QDBusObjectPath(path);
}

void FakeGlobalShortcutsPortal::activate(const QString &id, const QString &activationToken, const QString &sessionPath)
{
    QDBusMessage activated = QDBusMessage::createSignal(
        kFakePortalPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
    // The argument types have to match the signal's signature: an object path, a string, an
    // unsigned 64-bit time and a map.
    activated << QVariant::fromValue(QDBusObjectPath(sessionPath.isEmpty() ? session : sessionPath)) << id
              << qulonglong(1234) << QVariantMap { { QStringLiteral("activation_token"), activationToken } };
    m_bus.send(activated);
}

void FakeGlobalShortcutsPortal::changeTrigger(const QString &id, const QString &triggerDescription)
{
    QDBusMessage changed = QDBusMessage::createSignal(
        kFakePortalPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("ShortcutsChanged"));
    const QList<PortalShortcut> shortcuts { { id, { { QStringLiteral("trigger_description"), triggerDescription } } } };
    changed << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(shortcuts);
    m_bus.send(changed);
}

// Sent from the session's own path, not the portal's. `session` keeps its value, so a later
// activate() names the closed session.
void FakeGlobalShortcutsPortal::closeSession()
{
    QDBusMessage closed = QDBusMessage::createSignal(
        session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Closed"));
    closed << QVariantMap();
    m_bus.send(closed);
}

} // namespace lexo::test
