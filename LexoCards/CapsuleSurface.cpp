#include "LexoCards/CapsuleSurface.h"

#include "LexoCards/PlacedRoundedRect.h"
#include "LexoDesignSystem/graphics/LexoImageNode.h"
#include "LexoDesignSystem/tokens/LexoGlassRole.h"
#include "LexoDesignSystem/tokens/LexoShadow.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

namespace lexo {

namespace {

// The pictures painted so far, by size, corner and pixel ratio. Read from every window's render
// thread, so behind a lock; a capsule's size follows its text, and a long session could see many, so
// the pictures are all let go once there are more than a list shows.
struct CapsulePictures {
    struct Key {
        qint64 width = 0;
        qint64 height = 0;
        qint64 cornerRadius = 0;
        qint64 devicePixelRatio = 0;

        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.width, key.height, key.cornerRadius, key.devicePixelRatio);
        }
    };
    static constexpr qsizetype kept = 256;
    QMutex lock;
    QHash<Key, QImage> pictures;
    int painted = 0;
};

CapsulePictures &capsulePictures()
{
    static CapsulePictures shared;
    return shared;
}

// A length as a key: to a hundredth of a point, which no two capsules' looks tell apart.
qint64 keyOf(double value)
{
    return qint64(std::llround(value * 100));
}

QImage paintCapsule(QSizeF size, double cornerRadius, double devicePixelRatio)
{
    const double margin = CapsuleSurface::reach();
    const QSizeF whole(size.width() + 2 * margin, size.height() + 2 * margin);
    QImage image(
        QSize(int(std::ceil(whole.width() * devicePixelRatio)), int(std::ceil(whole.height() * devicePixelRatio))),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(QPointF(margin, margin), size);
    // The rings as a shadow view under an opaque shape draws them: each only as the band around the
    // capsule, reaching in past its edge by the shadow's offset and two pixels.
    const LexoShadow &shadow = LexoShadow::small();
    const QColor ring = shadow.ringColor();
    const double bandReach = std::abs(shadow.x) + std::abs(shadow.y) + 2;
    const bool bandsOnly = cornerRadius >= bandReach;
    const QRectF cast = capsule.translated(shadow.x, shadow.y);
    for (int n = 1; n <= LexoShadow::ringCount; ++n) {
        const double spread = shadow.ringSpread(n);
        PlacedRoundedRect::paint(painter, cast.adjusted(-spread, -spread, spread, spread), cornerRadius + spread, ring,
            bandsOnly ? spread + bandReach : 0);
    }
    // The glass: its fill inside a one-point edge, the two side by side as a bordered rectangle draws
    // them.
    const LexoGlassRole::Role role = LexoGlassRole::control;
    PlacedRoundedRect::paint(painter, capsule, cornerRadius, LexoGlassRole::edge(role), 1);
    PlacedRoundedRect::paint(
        painter, capsule.adjusted(1, 1, -1, -1), cornerRadius - 1, LexoGlassRole::fill(role, Qt::transparent));
    return image;
}

} // namespace

CapsuleSurface::CapsuleSurface(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void CapsuleSurface::setCornerRadius(double radius)
{
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    m_pictureDirty = true;
    update();
    Q_EMIT cornerRadiusChanged();
}

double CapsuleSurface::reach()
{
    return LexoShadow::small().reach();
}

QImage CapsuleSurface::picture(QSizeF size, double cornerRadius, double devicePixelRatio)
{
    CapsulePictures &shared = capsulePictures();
    const CapsulePictures::Key key { keyOf(size.width()), keyOf(size.height()), keyOf(cornerRadius),
        keyOf(devicePixelRatio) };
    const QMutexLocker locked(&shared.lock);
    if (const auto found = shared.pictures.constFind(key); found != shared.pictures.cend())
        return *found;
    if (shared.pictures.size() >= CapsulePictures::kept)
        shared.pictures.clear();
    QImage painted = paintCapsule(size, cornerRadius, devicePixelRatio);
    ++shared.painted;
    shared.pictures.insert(key, painted);
    return painted;
}

int CapsuleSurface::paintedPictures()
{
    CapsulePictures &shared = capsulePictures();
    const QMutexLocker locked(&shared.lock);
    return shared.painted;
}

void CapsuleSurface::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged) {
        m_pictureDirty = true;
        update();
    }
}

void CapsuleSurface::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_pictureDirty = true;
        update();
    }
}

QSGNode *CapsuleSurface::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    if (width() <= 0 || height() <= 0 || !window()) {
        delete oldNode;
        m_pictureDirty = true;
        return nullptr;
    }
    bool textureDirty = m_pictureDirty;
    QSGImageNode *node = LexoImageNode::reuse(oldNode, *window(), QSGTexture::Nearest, textureDirty);
    if (textureDirty) {
        const QImage image = picture(size(), m_cornerRadius, window()->effectiveDevicePixelRatio());
        node->setTexture(window()->createTextureFromImage(image));
        const double margin = reach();
        node->setRect(QRectF(
            -margin, -margin, image.width() / image.devicePixelRatio(), image.height() / image.devicePixelRatio()));
        m_pictureDirty = false;
    }
    return node;
}

} // namespace lexo
