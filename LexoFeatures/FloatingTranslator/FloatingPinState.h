#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class UserDefaults;

// Whether the floating translator stays on screen when it loses the focus; starts from
// "LexoFloatingTranslatorPinned" (false when absent) and writes every assignment back at once, also
// one that changes nothing.
class FloatingPinState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the floating translator")
    Q_PROPERTY(bool isPinned READ isPinned WRITE setPinned NOTIFY isPinnedChanged)

public:
    static inline const QString pinnedKey = QStringLiteral("LexoFloatingTranslatorPinned");

    explicit FloatingPinState(UserDefaults &defaults, QObject *parent = nullptr);

    [[nodiscard]] bool isPinned() const { return m_isPinned; }
    void setPinned(bool pinned);

Q_SIGNALS:
    void isPinnedChanged();

private:
    UserDefaults &m_defaults;
    bool m_isPinned;
};

} // namespace lexo
