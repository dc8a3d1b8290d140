#pragma once

#include "LexoDesignSystem/controls/LexoFlowMetrics.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// Lays its children out left to right and wraps them onto new rows when its width runs out. Every
// visible child keeps its ideal size (its implicit size, or its size when it has none); a Repeater
// among the children is no child to place, only its items are. With a width set from outside the rows
// wrap there; without one they wrap at the last width the layout had, and before any it lays
// everything on one row. Its implicit size is the size of the rows.
class LexoFlowLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)

public:
    explicit LexoFlowLayout(QQuickItem *parent = nullptr);
    ~LexoFlowLayout() override;

    [[nodiscard]] qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    [[nodiscard]] qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal lineSpacing);

Q_SIGNALS:
    void spacingChanged();
    void lineSpacingChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem *child);
    void relayout();
    [[nodiscard]] QList<QQuickItem *> laidOutChildren() const;

    qreal m_spacing = 0;
    qreal m_lineSpacing = 0;
    LexoFlowMetrics::Cache m_cache;
};

} // namespace lexo
