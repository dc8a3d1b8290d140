/*
 * Carries one image node from frame to frame.
 */
#include "LexoDesignSystem/graphics/LexoImageNode.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace lexo {

QSGImageNode *LexoImageNode::reuse(
    QSGNode *oldNode, QQuickWindow &window, QSGTexture::Filtering filtering, bool &textureDirty)
{
    // The cast is unchecked, so oldNode must be null or a node made here; textureDirty then keeps
    // its value.
    if (auto *node = static_cast<QSGImageNode *>(oldNode))
        return node;
    QSGImageNode *node = window.createImageNode();
    node->setOwnsTexture(true);
    node->setFiltering(filtering);
    node->setMipmapFiltering(QSGTexture::None);
    textureDirty = true;
    return node;
}

} // namespace lexo
