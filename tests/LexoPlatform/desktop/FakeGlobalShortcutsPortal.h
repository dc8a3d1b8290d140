#pragma once

#include "LexoPlatform/desktop/PortalShortcut.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>

namespace lexo::test {

// The desktop's GlobalShortcuts portal on a connection of its own: it answers every request at
// once, gives each bound shortcut the trigger description "<preferred trigger> (desktop)" (or, with
// `givesKeys` off, accepts the bind and gives no shortcut any keys, as a desktop that leaves them
// to its settings), records what it was asked, and activates shortcuts when the test says so.
class FakeGlobalShortcutsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    FakeGlobalShortcutsPortal();
    ~FakeGlobalShortcutsPortal() override;

    [[nodiscard]] bool isRegistered() const { return m_registered; }
    [[nodiscard]] uint version() const { return 1; }

    QList<PortalShortcut> bound;
    QString session;
    bool givesKeys = true;

    // Sends Activated for `id` in `sessionPath` (none: the session it made).
    void activate(const QString &id, const QString &activationToken, const QString &sessionPath = {});
    // The user gave `id` another trigger in the desktop's settings.
    void changeTrigger(const QString &id, const QString &triggerDescription);
    // The desktop ended the session.
    void closeSession();

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap &options, const QDBusMessage &message);
    QDBusObjectPath BindShortcuts(const QDBusObjectPath &sessionHandle, const QList<lexo::PortalShortcut> &shortcuts,
        const QString &parentWindow, const QVariantMap &options, const QDBusMessage &message);

private:
    QString requestPath(const QDBusMessage &message, const QVariantMap &options) const;
    void respond(const QString &path, const QVariantMap &results);

    QDBusConnection m_bus;
    bool m_registered = false;
};

} // namespace lexo::test
