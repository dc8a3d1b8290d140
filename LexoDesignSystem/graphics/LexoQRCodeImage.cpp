/*
 * Turns content and width into a QR image on each change, then draws it as one texture. The
 * setters go through render(), which marks the texture dirty and schedules the updatePaintNode()
 * that uploads it.
 */
#include "LexoDesignSystem/graphics/LexoQRCodeImage.h"

#include "LexoDesignSystem/graphics/LexoImageNode.h"
#include "LexoDesignSystem/graphics/LexoQRCodeRenderer.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace lexo {

LexoQRCodeImage::LexoQRCodeImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph never calls updatePaintNode().
    setFlag(ItemHasContents);
    setSmooth(false);
}

void LexoQRCodeImage::setContent(const QString &content)
{
    if (m_content == content)
        return;
    m_content = content;
    Q_EMIT contentChanged();
    render();
}

void LexoQRCodeImage::setPixelWidth(int pixelWidth)
{
    if (m_pixelWidth == pixelWidth)
        return;
    m_pixelWidth = pixelWidth;
    Q_EMIT pixelWidthChanged();
    render();
}

void LexoQRCodeImage::render()
{
    const bool had = hasImage();
    m_image = LexoQRCodeRenderer::makeImage(m_content, m_pixelWidth).value_or(QImage());
    m_textureDirty = true;
    if (had != hasImage())
        Q_EMIT hasImageChanged();
    update();
}

QSGNode *LexoQRCodeImage::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0 || !window()) {
        // The node owns its texture, so both go; a later node sets m_textureDirty again and the
        // image is uploaded anew.
        delete oldNode;
        return nullptr;
    }
    QSGImageNode *node = LexoImageNode::reuse(oldNode, *window(), QSGTexture::Nearest, m_textureDirty);
    if (m_textureDirty) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_textureDirty = false;
    }
    node->setRect(boundingRect());
    return node;
}

} // namespace lexo
