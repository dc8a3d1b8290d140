#pragma once

#include "LexoPlatform/desktop/HotKeyRegistering.h"

#include <QMap>

namespace lexo {

// Where the desktop offers no way to hear a shortcut: every name is unavailable and is pressed only
// through the command line ("lexo --translate-selection"), which the user binds in the desktop's own
// shortcut settings. Choices are still kept.
class UnavailableHotKeyRegistrar final : public HotKeyRegistering {
    Q_OBJECT

public:
    explicit UnavailableHotKeyRegistrar(UserDefaults &defaults, QObject *parent = nullptr);

    void define(const QString &name, const QKeySequence &defaultShortcut) override;
    [[nodiscard]] QKeySequence shortcut(const QString &name) const override;
    [[nodiscard]] Status status(const QString &name) const override;
    bool setShortcut(const QString &name, const QKeySequence &shortcut) override;
    void setRecording(bool recording) override;

private:
    UserDefaults &m_defaults;
    QMap<QString, QKeySequence> m_shortcuts;
};

} // namespace lexo
