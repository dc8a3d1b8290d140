#pragma once

#include <QList>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The soft shadows under every key body of the on-screen keyboard at one key unit, painted once as
// one picture that lies under the bodies. A shadow does not change with the key lit, so a keystroke
// never repaints it; where the scene graph redraws a region (the software one), the keys there blend
// one translucent picture under their bodies instead of four rings each. The picture reaches
// `margin` points past the keyboard on every side, as far as the shadows spread; place it there.
class KeyCapShadowLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Points per key unit.
    Q_PROPERTY(double unit READ unit WRITE setUnit NOTIFY unitChanged)
    Q_PROPERTY(double margin READ margin CONSTANT)

public:
    // A key body: its rectangle in keyboard coordinates and its corner radius.
    struct Body {
        QRectF rect;
        double radius = 0;

        friend bool operator==(const Body &, const Body &) = default;
    };

    explicit KeyCapShadowLayer(QQuickItem *parent = nullptr);

    [[nodiscard]] double unit() const { return m_unit; }
    void setUnit(double unit);
    [[nodiscard]] static double margin();

    // Every body the keyboard draws at `unit`, row by row (the arrow cluster's four half keys in place).
    [[nodiscard]] static QList<Body> bodies(double unit);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void unitChanged();

private:
    double m_unit = 0;
};

} // namespace lexo
