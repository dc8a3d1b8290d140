#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The rain's backdrop as an item: the baked, blurred image once it exists, stretched to fill; until
// then the live drawing (or nothing, when `live` is off). The bake starts once the size has stayed
// put for 60 ms and runs on a worker thread; a result for a size that is no longer current is dropped.
// The item's texture has the bake's pixel size (a fraction of the item's), which the scene graph
// scales up with smooth filtering. Once baked the item paints opaquely, so a scene graph draws nothing
// under it. With `drops`, for a renderer that runs no shader, the item shows
// the rain's still frame instead, drawn on the same worker over the bake at the item's device pixels
// and shown as horizontal bands of `stillBandPixels` rows, each its own texture and node, not through
// the painted texture. Once the bands hold it the image is let go (they keep the one copy); bands
// lost with their nodes (the scene graph released them) start a new drawing, and until it lands the
// plain backdrop under the item shows. With `drops` the item draws nothing live.
class RainBackdropImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(bool drops READ drops WRITE setDrops NOTIFY dropsChanged)
    Q_PROPERTY(bool baked READ baked NOTIFY bakedChanged)

public:
    static constexpr std::chrono::milliseconds settleDelay { 60 };
    // The software scene graph clips each node it redraws to the part of the repainted region over
    // it. A frame that repaints two places apart (the typed line and the keyboard) gives one full
    // window image a clip of several rectangles, which takes Qt's raster engine off its direct copy
    // onto span fills spread over worker threads; under a band as tall as this each place mostly
    // gets a clip of one rectangle and a direct copy.
    static constexpr int stillBandPixels = 64;

    explicit RainBackdropImage(QQuickItem *parent = nullptr);

    [[nodiscard]] bool live() const { return m_live; }
    void setLive(bool live);
    [[nodiscard]] bool drops() const { return m_drops; }
    void setDrops(bool drops);
    [[nodiscard]] bool baked() const { return m_baked; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void liveChanged();
    void dropsChanged();
    void bakedChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void restartSettle();
    void fitTextureToBake();
    void startBake();
    void acceptBake(quint64 generation, const QImage &image);
    [[nodiscard]] double devicePixelRatio() const;

    QTimer m_settle;
    QImage m_image;
    quint64 m_generation = 0;
    bool m_live = true;
    bool m_drops = false;
    bool m_baked = false;
};

} // namespace lexo
