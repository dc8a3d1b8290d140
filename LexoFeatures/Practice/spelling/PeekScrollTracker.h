#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The information panel's last known vertical offset, written on every scroll frame and read when a
// key scrolls the panel during a peek. Deliberately without a change signal: writing it redraws
// nothing.
class PeekScrollTracker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double y READ y WRITE setY)

public:
    // Page keys move by the viewport less 40 (at least 120), arrows by 110.
    static constexpr double minimumPageStep = 120;
    static constexpr double pageOverlap = 40;
    static constexpr double arrowStep = 110;

    explicit PeekScrollTracker(QObject *parent = nullptr);

    [[nodiscard]] double y() const { return m_y; }
    void setY(double y) { m_y = y; }

    // Whether `key` (a Qt::Key) scrolls the panel: ↑, ↓, PageUp, PageDown.
    Q_INVOKABLE static bool isScrollKey(int key);
    // The offset after `key` from `y` with a viewport `viewportHeight` high: never below 0, no upper
    // bound (the view stops at its end).
    [[nodiscard]] static double offsetAfter(int key, double y, double viewportHeight);
    // Moves `y` by `key` and returns the new offset.
    Q_INVOKABLE double step(int key, double viewportHeight);

private:
    double m_y = 0;
};

} // namespace lexo
