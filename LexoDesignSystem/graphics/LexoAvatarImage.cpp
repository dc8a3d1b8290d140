/*
 * Loads the picture when the id changes and draws it through a scene graph image node. A new id or
 * size only marks the round cut dirty and asks for an update; updatePaintNode then makes the cut
 * and its texture, once the window's pixel ratio is at hand.
 */
#include "LexoDesignSystem/graphics/LexoAvatarImage.h"

#include "LexoDesignSystem/graphics/LexoAvatarImageStore.h"
#include "LexoDesignSystem/graphics/LexoAvatarPlaceholder.h"
#include "LexoDesignSystem/graphics/LexoImageNode.h"

#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

namespace lexo {

LexoAvatarImage::LexoAvatarImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag Qt Quick never calls updatePaintNode.
    setFlag(ItemHasContents);
}

void LexoAvatarImage::setAvatarID(const QString &avatarID)
{
    if (m_avatarID == avatarID)
        return;
    m_avatarID = avatarID;
    // Read before m_image changes, so that swapping one picture for another does not signal
    // hasImage.
    const bool had = hasImage();
    m_image = LexoAvatarImageStore::resources().loadImage(avatarID).value_or(QImage());
    m_roundDirty = true;
    Q_EMIT avatarIDChanged();
    if (had != hasImage())
        Q_EMIT hasImageChanged();
    update();
}

void LexoAvatarImage::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

QString LexoAvatarImage::initial() const
{
    return LexoAvatarPlaceholder::initial(m_text);
}

qreal LexoAvatarImage::initialPixelSize() const
{
    return LexoAvatarPlaceholder::initialPixelSize(std::min(width(), height()));
}

qreal LexoAvatarImage::iconSize() const
{
    return LexoAvatarPlaceholder::iconSize(std::min(width(), height()));
}

void LexoAvatarImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move keeps the cut.
    if (newGeometry.size() != oldGeometry.size()) {
        m_roundDirty = true;
        update();
    }
}

QSGNode *LexoAvatarImage::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    const qreal side = std::min(width(), height());
    if (m_image.isNull() || side <= 0 || !window()) {
        // The old node belongs to this function, so it is deleted before null is returned.
        delete oldNode;
        return nullptr;
    }
    QSGImageNode *node = LexoImageNode::reuse(oldNode, *window(), QSGTexture::Linear, m_roundDirty);
    if (m_roundDirty) {
        // The cut is made in device pixels: a side of 40 at a ratio of 1.5 gives 60.
        const int pixels = static_cast<int>(std::ceil(side * window()->effectiveDevicePixelRatio()));
        m_round = LexoAvatarImageStore::roundCut(m_image, pixels);
        node->setTexture(window()->createTextureFromImage(m_round));
        m_roundDirty = false;
    }
    node->setRect(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    return node;
}

} // namespace lexo
