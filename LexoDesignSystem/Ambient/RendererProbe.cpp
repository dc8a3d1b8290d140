/*
 * Decides between processor and graphics card drawing from the scene graph's API and, for OpenGL,
 * from the driver's renderer name. The probe answers the first case without waiting for a frame;
 * the second needs a one-time hook into the window's rendering, whose result is posted back before
 * found is emitted.
 */
#include "LexoDesignSystem/Ambient/RendererProbe.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace lexo {

namespace {
// Lower-case parts of the renderer names CPU rasterisers report.
constexpr QByteArrayView rendererProbeCpuNames[]
    = { "llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader" };
} // namespace

bool RendererProbe::isSoftwareRendererName(QByteArrayView name)
{
    // The comparison is case-sensitive, so the name is lowered first to match the lower-case
    // parts; a longer name that merely contains "llvmpipe" matches too.
    const QByteArray lower = name.toByteArray().toLower();
    for (const QByteArrayView part : rendererProbeCpuNames) {
        if (lower.contains(part))
            return true;
    }
    return false;
}

QByteArray RendererProbe::openGLRendererName()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    // The surface takes the format the context really got, since the two must be compatible for
    // makeCurrent to succeed.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QByteArray result(name ? name : "");
    context.doneCurrent();
    return result;
}

void RendererProbe::probe(QQuickWindow &window)
{
    const QSGRendererInterface::GraphicsApi api = window.rendererInterface()->graphicsApi();
    if (api == QSGRendererInterface::Software) {
        // Queued so that found arrives after probe has returned, as it does on the OpenGL path.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT found(true, QByteArrayLiteral("software scene graph")); }, Qt::QueuedConnection);
        return;
    }
    if (api != QSGRendererInterface::OpenGL) {
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT found(false, {}); }, Qt::QueuedConnection);
        return;
    }
    // The renderer's name needs the window's OpenGL context, current only on the render thread
    // while it draws; the answer goes back to this thread through the application object.
    const QPointer<RendererProbe> self(this);
    connect(
        &window, &QQuickWindow::beforeRendering, this,
        [self] {
            QByteArray name;
            // Without a current context the name stays empty, which is reported as not software.
            if (QOpenGLContext *context = QOpenGLContext::currentContext())
                name = QByteArray(reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER)));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, name] {
                    if (self)
                        Q_EMIT self->found(isSoftwareRendererName(name), name);
                },
                Qt::QueuedConnection);
        },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
    // An idle window might not draw again by itself, and the hook would then wait indefinitely.
    window.update();
}

} // namespace lexo
