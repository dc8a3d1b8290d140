#pragma once

#include <QByteArrayView>
#include <QObject>

class QQuickWindow;

namespace lexo {

// Finds out whether a Qt Quick window is drawn by the processor rather than a graphics card: the
// software scene graph, or an OpenGL driver that rasterises on the CPU (Mesa's llvmpipe, softpipe,
// swrast; SwiftShader). The OpenGL renderer's name is read on the render thread during the window's
// next frame; `found` is emitted on the probe's own thread, once per probe.
class RendererProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts the probe on `window`, which must outlive the frame it asks for.
    void probe(QQuickWindow &window);

    // The OpenGL renderer (GL_RENDERER) a context made now gets, asked of a throwaway context on an
    // offscreen surface, so that it can be known before any window exists; empty where no OpenGL
    // context can be made. Needs the application object.
    [[nodiscard]] static QByteArray openGLRendererName();

    // Whether an OpenGL renderer name (GL_RENDERER) names a CPU rasteriser.
    [[nodiscard]] static bool isSoftwareRendererName(QByteArrayView name);

Q_SIGNALS:
    void found(bool software, const QByteArray &rendererName);
};

} // namespace lexo
