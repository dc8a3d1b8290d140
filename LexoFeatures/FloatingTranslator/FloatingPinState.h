#pragma once

#include "LexoPlatform/desktop/DesktopCapabilities.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class UserDefaults;

// Whether the floating translator stays on screen when it loses the focus; starts from
// "LexoFloatingTranslatorPinned" (false when absent) and writes every assignment back at once, also
// one that changes nothing. Its help says what pinning does on this desktop: a Wayland compositor
// keeps no window above the others at a client's request, so there a pinned panel only stays open
// and other windows can cover it.
class FloatingPinState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the floating translator")
    Q_PROPERTY(bool isPinned READ isPinned WRITE setPinned NOTIFY isPinnedChanged)
    // The text key of the pin's help for the current state.
    Q_PROPERTY(QString helpKey READ helpKey NOTIFY isPinnedChanged)

public:
    static inline const QString pinnedKey = QStringLiteral("LexoFloatingTranslatorPinned");

    FloatingPinState(UserDefaults &defaults, DesktopCapabilities capabilities, QObject *parent = nullptr);

    [[nodiscard]] bool isPinned() const { return m_isPinned; }
    void setPinned(bool pinned);
    [[nodiscard]] QString helpKey() const;

Q_SIGNALS:
    void isPinnedChanged();

private:
    UserDefaults &m_defaults;
    DesktopCapabilities m_capabilities;
    bool m_isPinned;
};

} // namespace lexo
