#pragma once

#include <QImage>
#include <QSizeF>

namespace lexo {

// The rain's still frame drawn on the processor, for a renderer that runs no shader (Qt Quick's
// software scene graph): the same pixels the "rainSurface" shader gives for its still frame (time
// 0, the frozen intensity, no pulse) over `backdrop`, the baked backdrop, sampled with bilinear
// filtering as the shader samples its texture. `points` is the item's size; the image has
// `devicePixelRatio` pixels per point (rounded up) and says so. No image for an empty size or backdrop.
[[nodiscard]] QImage renderRainStillFrame(const QImage &backdrop, QSizeF points, double devicePixelRatio);

} // namespace lexo
