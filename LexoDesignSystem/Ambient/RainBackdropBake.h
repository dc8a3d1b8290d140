#pragma once

#include <QImage>
#include <QSizeF>

#include <optional>

namespace lexo {

// The longest side, in pixels, that a baked backdrop may have.
inline constexpr int rainBackdropMaxPixels = 2560;

// The share of the device pixels a bake has along each side. The backdrop is a blurred light
// field: a quarter of the resolution, scaled up by the sampler's filtering, looks the same and
// takes a sixteenth of the memory.
inline constexpr double rainBackdropBakeFraction = 0.25;

// Blurs an opaque 32-bit image in place: `passes` box passes of `radius` pixels each way, the edges
// clamped (pixels beyond the border repeat the border). Approaches a Gaussian after three passes.
void boxBlur(QImage &image, int radius, int passes = 3);

// The pixel scale of a bake: rainBackdropBakeFraction of the device-pixel ratio, lowered so the
// longer side stays within rainBackdropMaxPixels.
[[nodiscard]] double rainBackdropScale(QSizeF points, double devicePixelRatio);

// Renders and blurs the backdrop at `scale` pixels per point, without the cache.
[[nodiscard]] QImage renderRainBackdrop(QSizeF points, double scale);

// Renders the backdrop at `points` × the scale above and blurs it by 7 points (at least one pixel). No image for a side
// of 1 point or less. The last successful bake is kept (one entry for the process, any thread may ask); asking again
// for the same size and scale returns it without rendering.
[[nodiscard]] std::optional<QImage> bakeRainBackdrop(QSizeF points, double devicePixelRatio);

} // namespace lexo
