#pragma once

#include "LexoPlatform/desktop/HotKeyRegistering.h"

#include <QList>
#include <QMap>

namespace lexo::test {

// Shortcuts held in memory, with a status per name the test sets; combinations listed in `taken`
// are refused when set, as if another program had just taken them, and those in `heldElsewhere`
// are said to be another program's when the recorder asks. Records the recording switches.
class FakeHotKeyRegistrar final : public HotKeyRegistering {
public:
    QMap<QString, QKeySequence> shortcuts;
    QMap<QString, Status> statuses;
    QList<QKeySequence> taken;
    QList<QKeySequence> heldElsewhere;
    QList<bool> recordingSwitches;
    QMap<QString, QString> triggers;
    bool ownsTriggers = false;
    bool recording = false;

    void define(const QString &name, const QKeySequence &defaultShortcut) override
    {
        shortcuts.insert(name, defaultShortcut);
        statuses.insert(name, Status::active);
        Q_EMIT changed(name);
    }
    [[nodiscard]] QKeySequence shortcut(const QString &name) const override { return shortcuts.value(name); }
    [[nodiscard]] Status status(const QString &name) const override
    {
        return statuses.value(name, Status::unavailable);
    }
    bool setShortcut(const QString &name, const QKeySequence &shortcut) override
    {
        if (taken.contains(shortcut))
            return false;
        shortcuts.insert(name, shortcut);
        statuses.insert(name, Status::active);
        Q_EMIT changed(name);
        return true;
    }
    [[nodiscard]] bool isHeldElsewhere(const QKeySequence &shortcut) override
    {
        return heldElsewhere.contains(shortcut);
    }
    void setRecording(bool on) override
    {
        recording = on;
        recordingSwitches.append(on);
    }
    [[nodiscard]] bool desktopOwnsTriggers() const override { return ownsTriggers; }
    [[nodiscard]] QString trigger(const QString &name) const override { return triggers.value(name); }
    void setStatus(const QString &name, Status status)
    {
        statuses.insert(name, status);
        Q_EMIT changed(name);
    }
};

} // namespace lexo::test
