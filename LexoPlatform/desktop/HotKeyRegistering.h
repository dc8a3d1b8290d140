#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

namespace lexo {

class UserDefaults;

// Desktop-wide shortcuts by name. Each name has a default; the user's own choice is kept in user
// defaults under "lexo.hotkeys.<name>" as portable key-sequence text ("" = no shortcut).
class HotKeyRegistering : public QObject {
    Q_OBJECT

public:
    enum class Status {
        active, // the desktop reports its presses
        refused, // another program holds the combination
        unavailable, // this desktop gives no way to hear it
        unassigned, // the desktop took it but has given it no keys yet: they are set in its settings
    };
    Q_ENUM(Status)

    using QObject::QObject;

    // Defines `name` with its default and starts hearing the current choice.
    virtual void define(const QString &name, const QKeySequence &defaultShortcut) = 0;
    // The current choice; empty when the user chose none.
    [[nodiscard]] virtual QKeySequence shortcut(const QString &name) const = 0;
    [[nodiscard]] virtual Status status(const QString &name) const = 0;
    // Makes `shortcut` the choice for `name` and keeps it; false (and the old choice kept) when the
    // desktop refuses the combination.
    virtual bool setShortcut(const QString &name, const QKeySequence &shortcut) = 0;
    // While a recorder listens, the shortcuts are let go so that it sees every key.
    virtual void setRecording(bool recording) = 0;
    // Whether another program holds `shortcut`, so that a recorder can say so and listen on; false
    // where the desktop cannot tell.
    [[nodiscard]] virtual bool isHeldElsewhere(const QKeySequence &shortcut)
    {
        Q_UNUSED(shortcut);
        return false;
    }
    // True where the desktop decides the triggers and the user changes them in its own settings
    // (the portal): the choice is then only what the application proposes.
    [[nodiscard]] virtual bool desktopOwnsTriggers() const { return false; }
    // How the desktop describes the trigger it gave `name`; empty when it gave none or says nothing.
    [[nodiscard]] virtual QString trigger(const QString &name) const
    {
        Q_UNUSED(name);
        return {};
    }

    // Reports a press that came another way (the command line of a second launch).
    void activate(const QString &name, const QString &activation) { Q_EMIT pressed(name, activation); }

    // The key of `name`'s choice in user defaults.
    [[nodiscard]] static QString defaultsKey(const QString &name);
    // The stored choice; `defaultShortcut` when none is stored.
    [[nodiscard]] static QKeySequence storedChoice(
        const UserDefaults &defaults, const QString &name, const QKeySequence &defaultShortcut);
    static void storeChoice(UserDefaults &defaults, const QString &name, const QKeySequence &shortcut);

Q_SIGNALS:
    // `activation` lets the window that answers take the focus: the desktop's activation token, or
    // on X11 the key's server time as a startup id ("_TIME<time>").
    void pressed(const QString &name, const QString &activation);
    // The choice or the status of `name` changed.
    void changed(const QString &name);
};

} // namespace lexo
