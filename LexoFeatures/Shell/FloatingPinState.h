#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class UserDefaults;

// Whether the floating translator stays pinned on top; starts from "LexoFloatingTranslatorPinned"
// (false when absent).
class FloatingPinState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the floating translator")
    Q_PROPERTY(bool isPinned READ isPinned WRITE setPinned NOTIFY isPinnedChanged)

public:
    static inline const QString pinnedKey = QStringLiteral("LexoFloatingTranslatorPinned");

    explicit FloatingPinState(const UserDefaults &defaults, QObject *parent = nullptr);

    [[nodiscard]] bool isPinned() const { return m_isPinned; }
    void setPinned(bool pinned);

Q_SIGNALS:
    void isPinnedChanged();

private:
    bool m_isPinned;
};

} // namespace lexo
