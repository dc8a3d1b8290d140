#include "LexoDesignSystem/Ambient/RainBackdropImage.h"

#include "LexoDesignSystem/Ambient/RainBackdropBake.h"
#include "LexoDesignSystem/Ambient/RainBackdropLayer.h"
#include "LexoDesignSystem/Ambient/RainStillFrame.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace lexo {

RainBackdropImage::RainBackdropImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setOpaquePainting(false);
    setAntialiasing(false);
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleDelay);
    connect(&m_settle, &QTimer::timeout, this, &RainBackdropImage::startBake);
}

void RainBackdropImage::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    update();
    Q_EMIT liveChanged();
}

void RainBackdropImage::setDrops(bool drops)
{
    if (drops == m_drops)
        return;
    m_drops = drops;
    // The image on show is the other kind now: bake again.
    fitTextureToBake();
    if (size().width() > 0 && size().height() > 0)
        restartSettle();
    Q_EMIT dropsChanged();
}

void RainBackdropImage::paint(QPainter *painter)
{
    const QSizeF size = boundingRect().size();
    if (!m_image.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(QRectF(QPointF(0, 0), size), m_image);
    } else if (m_live) {
        RainBackdropLayer::draw(*painter, size);
    }
}

namespace {

// The still frame as bands, each an image node owning its texture, in the frame's rows from the top.
// They hang below a transform node: the software scene graph places a node added later (the bands
// come with the bake) by what it knows of its parent, which it records for a transform node; below a
// plain node it would land at the window's origin, over whatever was drawn there.
class RainStillBands final : public QSGTransformNode {
public:
    // Replaces the bands with `image` cut into bands of `rows` rows.
    void show(QQuickWindow &window, const QImage &image, int rows)
    {
        while (QSGNode *band = firstChild()) {
            removeChildNode(band);
            delete band;
        }
        m_pixels = image.size();
        for (int y = 0; y < image.height(); y += rows) {
            QSGImageNode *band = window.createImageNode();
            band->setOwnsTexture(true);
            band->setTexture(
                window.createTextureFromImage(image.copy(0, y, image.width(), std::min(rows, image.height() - y))));
            appendChildNode(band);
        }
        m_placed = {};
    }

    // Lays the bands over `points`, the frame stretched over it when it was drawn for another size.
    void place(QSizeF points, double devicePixelRatio)
    {
        if (points == m_placed.points && devicePixelRatio == m_placed.ratio)
            return;
        m_placed = { points, devicePixelRatio };
        if (m_pixels.isEmpty())
            return;
        const double sx = points.width() / m_pixels.width();
        const double sy = points.height() / m_pixels.height();
        // Drawn pixel for pixel, the bands are copied; stretched, they are filtered.
        const bool exact = std::abs(sx * devicePixelRatio - 1) < 1e-6 && std::abs(sy * devicePixelRatio - 1) < 1e-6;
        int y = 0;
        for (QSGNode *child = firstChild(); child; child = child->nextSibling()) {
            auto *band = static_cast<QSGImageNode *>(child);
            const QSize size = band->texture()->textureSize();
            band->setRect(QRectF(0, y * sy, m_pixels.width() * sx, size.height() * sy));
            band->setSourceRect(QRectF(QPointF(), QSizeF(size)));
            band->setFiltering(exact ? QSGTexture::Nearest : QSGTexture::Linear);
            y += size.height();
        }
    }

private:
    struct Placement {
        QSizeF points;
        double ratio = 0;
    };
    QSize m_pixels;
    Placement m_placed;
};

} // namespace

QSGNode *RainBackdropImage::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    auto *bands = dynamic_cast<RainStillBands *>(oldNode);
    if (!m_drops) {
        if (bands) {
            delete bands;
            oldNode = nullptr;
        }
        return QQuickPaintedItem::updatePaintNode(oldNode, data);
    }
    if (!bands) {
        // The painted texture's node goes, as the painted item lets it go itself at an empty size.
        delete oldNode;
        bands = new RainStillBands;
    }
    if (width() <= 0 || height() <= 0 || !window()) {
        delete bands;
        return nullptr;
    }
    if (!m_image.isNull()) {
        bands->show(*window(), m_image, stillBandPixels);
        // The bands keep the one copy (the item's thread waits while its nodes are updated).
        m_image = QImage();
    } else if (!bands->firstChild() && m_baked) {
        // The bands went with their nodes after the image was let go: draw it anew.
        QMetaObject::invokeMethod(this, &RainBackdropImage::restartSettle, Qt::QueuedConnection);
    }
    bands->place(size(), devicePixelRatio());
    return bands;
}

void RainBackdropImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        fitTextureToBake();
        restartSettle();
    }
}

void RainBackdropImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) {
        fitTextureToBake();
        restartSettle();
    }
}

void RainBackdropImage::fitTextureToBake()
{
    const QSizeF points = size();
    const double scale = m_drops ? devicePixelRatio() : rainBackdropScale(points, devicePixelRatio());
    setTextureSize(QSize(
        std::max(1, int(std::ceil(points.width() * scale))), std::max(1, int(std::ceil(points.height() * scale)))));
}

void RainBackdropImage::restartSettle()
{
    // Whatever is under way is for another size now.
    ++m_generation;
    m_settle.start();
}

void RainBackdropImage::startBake()
{
    const QSizeF points = size();
    const double ratio = devicePixelRatio();
    const quint64 generation = ++m_generation;
    const bool drops = m_drops;
    QPointer<RainBackdropImage> self(this);
    QThreadPool::globalInstance()->start([self, points, ratio, generation, drops] {
        std::optional<QImage> image = bakeRainBackdrop(points, ratio);
        if (image && drops)
            image = renderRainStillFrame(*image, points, ratio);
        if (!image || image->isNull())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, image = *image] {
                if (self)
                    self->acceptBake(generation, image);
            },
            Qt::QueuedConnection);
    });
}

void RainBackdropImage::acceptBake(quint64 generation, const QImage &image)
{
    if (generation != m_generation)
        return;
    const bool was = m_baked;
    m_image = image;
    m_baked = true;
    // The bake fills the item with opaque pixels: the scene graph need not draw what lies under it
    // (the software one otherwise blends the whole plain backdrop again wherever a frame repaints).
    setOpaquePainting(!image.hasAlphaChannel());
    update();
    if (!was)
        Q_EMIT bakedChanged();
}

double RainBackdropImage::devicePixelRatio() const
{
    return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

} // namespace lexo
