#pragma once

#include "LexoFeatures/Practice/KeyTarget.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class HandSilhouetteGeometry;

// The finger guide laid over the on-screen keyboard: two soft hands resting on the home row, the
// finger of the next key stretched to it and lit in the accent colour (and the other hand's little
// finger on the Shift key to hold). It covers the keyboard (14.5 by 5 key units), takes no mouse or
// hover input, and repaints only when its inputs change.
class HandSilhouetteView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Points per key unit.
    Q_PROPERTY(double unit READ unit WRITE setUnit NOTIFY unitChanged)
    // {keyID, needsShift, shiftKeyID} or null.
    Q_PROPERTY(QVariant nextTarget READ nextTarget WRITE setNextTarget NOTIFY nextTargetChanged)
    // Opacity of the silhouettes; the highlight is always drawn in full.
    Q_PROPERTY(double restOpacity READ restOpacity WRITE setRestOpacity NOTIFY restOpacityChanged)

public:
    explicit HandSilhouetteView(QQuickItem *parent = nullptr);

    [[nodiscard]] double unit() const { return m_unit; }
    void setUnit(double unit);
    [[nodiscard]] const QVariant &nextTarget() const { return m_nextTargetValue; }
    void setNextTarget(const QVariant &target);
    [[nodiscard]] double restOpacity() const { return m_restOpacity; }
    void setRestOpacity(double opacity);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void unitChanged();
    void nextTargetChanged();
    void restOpacityChanged();

private:
    // A hand's silhouette with its shadow, kept until what it depends on changes.
    struct HandImage {
        QString activeKey;
        double unit = 0;
        qreal devicePixelRatio = 0;
        double restOpacity = -1;
        QImage image;
    };

    void updateFrame();
    [[nodiscard]] QImage handImage(const HandSilhouetteGeometry &geometry, bool isRight, qreal devicePixelRatio);

    double m_unit = 0;
    QVariant m_nextTargetValue;
    std::optional<KeyTarget> m_nextTarget;
    double m_restOpacity = 1;
    HandImage m_hands[2];
};

} // namespace lexo
