#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The product mark: seven capsule bars in a 204 × 140 design canvas, scaled by height / 140.
class LexoLogoGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int barCount READ barCountValue CONSTANT)

public:
    using QObject::QObject;

    static constexpr int barCount = 7;
    static constexpr qreal barWidth = 18;
    static constexpr qreal gap = 13;
    static constexpr qreal tallestBar = 132;
    static constexpr qreal shortestBar = 34;
    static constexpr qreal canvasWidth = barCount * barWidth + (barCount - 1) * gap;
    static constexpr qreal canvasHeight = 140;

    // Bar `index` (0 … 6, left to right) inside a logo `height` high, vertically centred.
    [[nodiscard]] static QRectF barRect(int index, qreal height);
    [[nodiscard]] static qreal width(qreal height) { return canvasWidth * height / canvasHeight; }
    [[nodiscard]] static QColor barColor(int index, bool cream);

    [[nodiscard]] int barCountValue() const { return barCount; }
    Q_INVOKABLE [[nodiscard]] QRectF bar(int index, qreal height) const { return barRect(index, height); }
    Q_INVOKABLE [[nodiscard]] qreal logoWidth(qreal height) const { return width(height); }
    Q_INVOKABLE [[nodiscard]] QColor color(int index, bool cream) const { return barColor(index, cream); }
};

} // namespace lexo
