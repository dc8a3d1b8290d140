#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// A pronunciation capsule's surface: the design system's small shadow under the control glass (a
// translucent fill inside a one-point edge), as a shadow view's hollow rings under a glass rectangle
// drew it, but as one picture. A list shows a capsule on every card: the rings and the glass were six
// items and some forty bindings each, and the software scene graph drew every ring's corners anew.
// The picture is painted once for each size and shared by every capsule of that size. The item has
// the capsule's geometry; the shadow reaches `reach` points past it, below most.
class CapsuleSurface : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    explicit CapsuleSurface(QQuickItem *parent = nullptr);

    [[nodiscard]] double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    // How far the shadow reaches past the capsule on any side, in whole points.
    [[nodiscard]] static double reach();
    // The picture of a capsule `size` points large with `cornerRadius`, `devicePixelRatio` pixels a
    // point, the shadow's reach included on every side. Painted on the first call for those values and
    // kept for the later ones.
    [[nodiscard]] static QImage picture(QSizeF size, double cornerRadius, double devicePixelRatio);
    // How many pictures have been painted so far.
    [[nodiscard]] static int paintedPictures();

Q_SIGNALS:
    void cornerRadiusChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    double m_cornerRadius = 0;
    bool m_pictureDirty = true;
};

} // namespace lexo
