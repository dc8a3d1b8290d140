#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// An elevated card's surface on the software scene graph: the rounded card in its colour over the
// design system's small shadow, painted as one picture when its size or colour changes and shown as
// that picture on every frame. Drawn there as a shadow view's rings under a rounded rectangle, each
// frame blended eight tall translucent bands per card, and the raster engine hands every fill taller
// than about a hundred rows to a thread pool, whose hand-off cost more than the fill: a list of cards
// spent half its time there. The rings and corners are placed on pixels as that scene graph places
// rectangles, so the picture matches what they drew. The picture reaches `reach` points past the card
// on every side: give the item the card's geometry grown by it.
class CardSurface : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(double reach READ reach CONSTANT)

public:
    explicit CardSurface(QQuickItem *parent = nullptr);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    // How far the shadow reaches past the card, in whole points.
    [[nodiscard]] static double reach();

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void colorChanged();
    void cornerRadiusChanged();

private:
    QColor m_color = Qt::white;
    double m_cornerRadius = 0;
};

} // namespace lexo
