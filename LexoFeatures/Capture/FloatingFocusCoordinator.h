#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The floating translator's signal to its capture screen: `focusTick` grows by one each time the
// panel is shown, and the screen then focuses its input. The main window's screen has none.
class FloatingFocusCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the floating translator")

public:
    using QObject::QObject;

    [[nodiscard]] int focusTick() const { return m_focusTick; }
    // The panel was shown (after it became the key window).
    void advance()
    {
        ++m_focusTick;
        Q_EMIT focusTickChanged();
    }

Q_SIGNALS:
    void focusTickChanged();

private:
    int m_focusTick = 0;
};

} // namespace lexo
