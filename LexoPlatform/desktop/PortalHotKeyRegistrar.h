#pragma once

#include "LexoPlatform/desktop/HotKeyRegistering.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QVariantMap>

#include <functional>

namespace lexo {

struct PortalShortcut;

// Desktop-wide shortcuts through the desktop's GlobalShortcuts portal (Wayland): once the portal
// answers its version, one session binds every name with its choice as the preferred trigger; the
// desktop decides the real trigger, which it reports and the user changes in its own settings. A
// name the desktop took without giving it a trigger is unassigned until it reports one (or a press
// of it comes). Until the bind, without a portal, and after the desktop closed the session, every
// name is unavailable.
class PortalHotKeyRegistrar final : public HotKeyRegistering {
    Q_OBJECT

public:
    // `appId` names the application to the portal (its desktop file's base name); the portal of a
    // sandbox knows it already and refuses it, which is harmless.
    PortalHotKeyRegistrar(QDBusConnection bus, UserDefaults &defaults, const QString &appId, QObject *parent = nullptr);
    ~PortalHotKeyRegistrar() override;

    void define(const QString &name, const QKeySequence &defaultShortcut) override;
    [[nodiscard]] QKeySequence shortcut(const QString &name) const override;
    [[nodiscard]] Status status(const QString &name) const override;
    // The desktop owns the triggers: nothing is changed here.
    bool setShortcut(const QString &name, const QKeySequence &shortcut) override;
    void setRecording(bool recording) override;
    [[nodiscard]] bool desktopOwnsTriggers() const override { return true; }
    [[nodiscard]] QString trigger(const QString &name) const override;

    // The portal's form of a shortcut ("CTRL+ALT+a"); empty when it has none.
    [[nodiscard]] static QString preferredTrigger(const QKeySequence &shortcut);

private Q_SLOTS:
    // The portal's signals, read from the message: portals send session handles as object paths or
    // as strings.
    void onActivated(const QDBusMessage &message);
    void onShortcutsChanged(const QDBusMessage &message);
    void onSessionClosed();
    void onResponse(uint response, const QVariantMap &results);

private:
    struct Entry {
        QString name;
        QKeySequence shortcut;
        Status status = Status::unavailable;
        QString trigger;
    };

    void probe(const QString &appId);
    void createSession();
    void bind();
    // Takes the desktop's triggers; names it lists become active. After a bind (`bound`), the
    // names it left out have no trigger yet.
    void adopt(const QList<PortalShortcut> &shortcuts, bool bound);
    // Calls `method` as a portal request and hands its Response to `answer`.
    void request(const QString &method, const QList<QVariant> &arguments, const QString &token,
        std::function<void(uint, const QVariantMap &)> answer);
    [[nodiscard]] QString requestPath(const QString &token) const;
    [[nodiscard]] Entry *entry(const QString &name);
    [[nodiscard]] const Entry *entry(const QString &name) const;

    QDBusConnection m_bus;
    UserDefaults &m_defaults;
    QList<Entry> m_entries;
    bool m_available = false;
    bool m_bindScheduled = false;
    QString m_session;
    QString m_pendingPath;
    std::function<void(uint, const QVariantMap &)> m_pendingAnswer;
    int m_nextToken = 1;
};

} // namespace lexo
