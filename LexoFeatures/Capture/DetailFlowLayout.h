#pragma once

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// The chip flow of the detail card: children at their ideal sizes, left to right, wrapping onto a new
// row when the next one would pass the width; rows top-aligned, `spacing` between chips and rows. A
// child wider than the width stands alone on its row. Without a width from outside everything stays on
// one row. Keeps no cache: both passes measure afresh.
class DetailFlowLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit DetailFlowLayout(QQuickItem *parent = nullptr);
    ~DetailFlowLayout() override;

    [[nodiscard]] qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

    // The size of the rows for a proposed width (none: one row).
    [[nodiscard]] static QSizeF sizeThatFits(
        std::optional<double> proposedWidth, const QList<QSizeF> &sizes, double spacing);
    // The top-left corner of every child inside `bounds`, in order.
    [[nodiscard]] static QList<QPointF> placeSubviews(const QRectF &bounds, const QList<QSizeF> &sizes, double spacing);

Q_SIGNALS:
    void spacingChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    void relayout();

    qreal m_spacing = 0;
};

} // namespace lexo
