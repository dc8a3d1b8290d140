#pragma once

#include "LexoFeatures/Practice/keyboard/KeyTarget.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class HandSilhouetteGeometry;

// The finger guide laid over the on-screen keyboard: two soft hands resting on the home row, the
// finger of the next key stretched to it and lit in the accent colour (and the other hand's little
// finger on the Shift key to hold). It covers the keyboard (14.5 by 5 key units), takes no mouse or
// hover input, and repaints only when its inputs change and it can be seen.
// Each hand is drawn once for each key it reaches for (the last twenty kept), lit finger and all,
// and shown as one node with the texture kept for that key: a keystroke uploads nothing once each
// pose was shown, and a hand that moves marks only its own rectangle, before and after, while the
// other hand stays as it was. On the software scene graph a clear band across the view over both
// hands changes with them, so that what a keystroke redraws there is one rectangle (see
// `updateRepaintBand`).
class HandSilhouetteView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Points per key unit.
    Q_PROPERTY(double unit READ unit WRITE setUnit NOTIFY unitChanged)
    // The key the lit finger reaches for; the default value for none.
    Q_PROPERTY(lexo::KeyTarget nextTarget READ nextTarget WRITE setNextTarget NOTIFY nextTargetChanged)
    // Opacity of the silhouettes; the highlight is always drawn in full.
    Q_PROPERTY(double restOpacity READ restOpacity WRITE setRestOpacity NOTIFY restOpacityChanged)

public:
    explicit HandSilhouetteView(QQuickItem *parent = nullptr);

    [[nodiscard]] double unit() const { return m_unit; }
    void setUnit(double unit);
    [[nodiscard]] KeyTarget nextTarget() const { return m_nextTarget.value_or(KeyTarget()); }
    void setNextTarget(const KeyTarget &target);
    [[nodiscard]] double restOpacity() const { return m_restOpacity; }
    void setRestOpacity(double opacity);

    // Called each time the scene takes a changed guide; never while the guide is hidden.
    virtual void pictureShown() { }

Q_SIGNALS:
    void unitChanged();
    void nextTargetChanged();
    void restOpacityChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    // A hand's silhouette with its shadow and its lit finger for the key it reaches for (empty: at
    // rest), cut to the pixels it covers; `offset` in device pixels.
    struct HandImage {
        QString activeKey;
        QImage image;
        QPoint offset;
    };
    // A hand's images for what they depend on besides the key, the most recently drawn first.
    struct HandCache {
        double unit = 0;
        qreal devicePixelRatio = 0;
        double restOpacity = -1;
        QList<HandImage> images;
    };
    // Enough for every key a hand types in running text (the left hand's fifteen letters, the
    // right's eleven and its thumb on Space, Shift, the rest pose and a few punctuation keys): a
    // pose drawn again costs a blurred shadow on the keystroke's frame.
    static constexpr qsizetype handCacheSize = 20;

    void updateFrame();
    // Marks a band across the view over `handAreas` (item coordinates) changed: see the .cpp.
    void updateRepaintBand(QSGNode *root, const QList<QRectF> &handAreas);
    // Asks for a repaint now if the item can be seen, else once it can.
    void repaint();
    [[nodiscard]] const HandImage &handImage(
        const HandSilhouetteGeometry &geometry, bool isRight, qreal devicePixelRatio);
    // Shows each hand as one node below `root` (a `HandPosesNode`).
    void updatePoses(QSGNode *root, const HandSilhouetteGeometry *geometry, qreal devicePixelRatio);

    double m_unit = 0;
    std::optional<KeyTarget> m_nextTarget;
    double m_restOpacity = 1;
    bool m_repaintPending = false;
    // The picture changed since the scene last took it.
    bool m_pictureDirty = true;
    HandCache m_hands[2];
};

} // namespace lexo
