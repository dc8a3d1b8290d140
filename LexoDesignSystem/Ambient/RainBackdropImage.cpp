#include "LexoDesignSystem/Ambient/RainBackdropImage.h"

#include "LexoDesignSystem/Ambient/RainBackdropBake.h"
#include "LexoDesignSystem/Ambient/RainBackdropLayer.h"
#include "LexoDesignSystem/Ambient/RainStillFrame.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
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
        if (m_drops)
            QMetaObject::invokeMethod(this, &RainBackdropImage::releaseStillFrame, Qt::QueuedConnection);
    } else if (m_baked && m_drops) {
        // The texture is being built again without the image it was painted from: draw it anew. Until
        // then the plain backdrop stands in, since the texture is shown as opaque.
        RainBackdropLayer::draw(*painter, size);
        QMetaObject::invokeMethod(this, &RainBackdropImage::restartSettle, Qt::QueuedConnection);
    } else if (m_live) {
        RainBackdropLayer::draw(*painter, size);
    }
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

void RainBackdropImage::releaseStillFrame()
{
    if (m_drops)
        m_image = QImage();
}

double RainBackdropImage::devicePixelRatio() const
{
    return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

} // namespace lexo
