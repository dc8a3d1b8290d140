#pragma once

#include <QSGTexture>

class QQuickWindow;
class QSGImageNode;
class QSGNode;

namespace lexo {

// The scene-graph node of an item that draws one image.
class LexoImageNode {
public:
    LexoImageNode() = delete;

    // The node of the last frame, or a new one that owns its texture, scales it with `filtering` and
    // makes no mipmaps (the texture is drawn at the size it is shown). A new node has no texture yet,
    // so `textureDirty` turns true.
    [[nodiscard]] static QSGImageNode *reuse(
        QSGNode *oldNode, QQuickWindow &window, QSGTexture::Filtering filtering, bool &textureDirty);
};

} // namespace lexo
