/*
 * Computes each pixel independently: two grids of beads and one layer of runs add their effect to
 * a StillGlass, which then decides how the backdrop is bent, lit and blended with mist. Drop
 * geometry is worked out in points rather than pixels, so a higher pixel ratio adds detail without
 * changing the drops' size. Randomness comes from hashing cell numbers, so neighbouring pixels
 * agree on the drop they share and no table of drops is needed.
 */
#include "LexoDesignSystem/Ambient/RainStillFrame.h"

#include "LexoDesignSystem/Ambient/RainBackground.h"

#include <algorithm>
#include <cmath>

namespace lexo {

namespace {

// The shader's arithmetic in single precision, so its hashes land on the same drops.
struct StillVec {
    float x;
    float y;
};

// Flooring makes negative input wrap upwards: -0.25 gives 0.75.
float stillFract(float v)
{
    return v - std::floor(v);
}

float stillSmoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float stillMix(float a, float b, float t)
{
    return a * (1.0f - t) + b * t;
}

float stillLength(StillVec v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A repeatable pseudo-random number between 0 and 1 for a cell. The constants and the order of the
// arithmetic decide where drops fall, so even a small change rearranges the picture.
float stillHash(StillVec p)
{
    p = { stillFract(p.x * 123.34f), stillFract(p.y * 456.21f) };
    const float d = p.x * (p.x + 45.32f) + p.y * (p.y + 45.32f);
    p = { p.x + d, p.y + d };
    return stillFract(p.x * p.y);
}

// What the drops over one pixel add up to: offset is the shift in points for the second backdrop
// lookup, mask is how far the drop replaces the misted colour, and light is a signed brightness
// change.
struct StillGlass {
    StillVec offset { 0, 0 };
    float mask = 0;
    float light = 0;
};

// Adds one drop to the pixel's glass. The vector d runs from the drop's centre to the pixel, r is
// the radius, and presence scales the whole effect, with 0 meaning no drop.
void stillDrop(StillGlass &glass, StillVec d, float r, float presence)
{
    if (presence <= 0.0f || r <= 0.0f)
        return;
    const StillVec n { d.x / r, d.y / r };
    const float len = stillLength(n);
    // Full strength holds up to 0.72 of the radius and then fades to nothing at the edge.
    const float m = (1.0f - stillSmoothstep(0.72f, 1.0f, len)) * presence;
    if (m <= 0.0f)
        return;
    // The lookup moves back towards the centre by 0.9 of the distance. A pixel 4 points right of a
    // fully present drop's centre reads 3.6 points to its left, which magnifies the backdrop
    // inside the drop.
    glass.offset.x += -n.x * r * 0.9f * m;
    glass.offset.y += -n.y * r * 0.9f * m;
    // Overlapping drops keep the stronger mask, whereas their offsets and light add up.
    glass.mask = std::max(glass.mask, m);
    // The highlight sits up and to the left of the centre, as y grows downwards; the next step
    // darkens only the rim of the lower half.
    glass.light += m * (1.0f - stillSmoothstep(0.0f, 0.55f, stillLength({ n.x + 0.32f, n.y + 0.42f })));
    glass.light -= m * 0.25f * stillSmoothstep(0.55f, 1.0f, len) * (n.y >= 0.0f ? 1.0f : 0.0f);
}

// Beads of the still frame: every present bead shows in full.
void stillBeads(StillGlass &glass, StillVec p, float cellSize, float amount, float seed)
{
    const StillVec cell { std::floor(p.x / cellSize), std::floor(p.y / cellSize) };
    const StillVec f { p.x - (cell.x + 0.5f) * cellSize, p.y - (cell.y + 0.5f) * cellSize };
    // The added constants give three separate hashes for one cell, and the seed keeps the two bead
    // grids from repeating each other.
    const float h1 = stillHash({ cell.x + seed, cell.y + seed });
    const float h2 = stillHash({ cell.x + seed + 11.7f, cell.y + seed + 11.7f });
    const float h3 = stillHash({ cell.x + seed + 23.1f, cell.y + seed + 23.1f });
    // The centre strays at most 0.15 of a cell and the radius is at most 0.32, together 0.47. A
    // bead therefore stays inside its own cell, and a pixel needs to look at no neighbours.
    const StillVec centre { (h1 - 0.5f) * 0.3f * cellSize, (h2 - 0.5f) * 0.3f * cellSize };
    const float r = stillMix(0.12f, 0.32f, h3) * cellSize;
    // Each cell has a fixed threshold, so a larger amount adds beads without moving those already
    // there. With h3 = 0.2 and h1 = 0.4 the threshold is 0.28, and an amount of 0.32 shows the
    // bead.
    const float present = amount >= h3 * 0.6f + h1 * 0.4f ? 1.0f : 0.0f;
    const StillVec d { f.x - centre.x, (f.y - centre.y) * 1.1f };
    stillDrop(glass, d, r, present);
}

// Runs of the still frame (time 0).
void stillRuns(StillGlass &glass, StillVec p, float amount, float intensity)
{
    constexpr float columnWidth = 58.0f;
    constexpr float cellHeight = 300.0f;
    const float column = std::floor(p.x / columnWidth);
    const float hc = stillHash({ column, 7.7f });
    // Each column is shifted by its own share of 900 points, so drops in neighbouring columns do
    // not line up.
    const float y = p.y + hc * cellHeight * 3.0f;
    (void)intensity; // the speed multiplies a time of 0
    const float row = std::floor(y / cellHeight);
    const StillVec id { column, row };
    if (amount * 0.9f < stillHash({ id.x + 3.3f, id.y + 3.3f }))
        return;
    const StillVec local { p.x - (column + 0.5f) * columnWidth, y - (row + 0.5f) * cellHeight };
    // The sway reaches 5 points and the cell's own shift 11.6. With the largest radius of 9 that
    // makes 25.6, within the half column of 29, so a run is never cut at its column's edge.
    const float wobble = std::sin(local.y * 0.045f + hc * 6.283f) * 5.0f
        + (stillHash({ id.x + 9.1f, id.y + 9.1f }) - 0.5f) * columnWidth * 0.4f;
    const float dropY = cellHeight * 0.25f;
    const float r = stillMix(5.0f, 9.0f, stillHash({ id.x + 1.7f, id.y + 1.7f }));
    // Scaling the vertical distance by 0.75 makes the drop taller than wide: a radius of 6 reaches
    // 8 points up and down.
    stillDrop(glass, { local.x - wobble, (local.y - dropY) * 0.75f }, r, 1.0f);

    const float above = dropY - local.y;
    const float trailLength = cellHeight * 0.7f;
    // The trail exists only above the drop. It ends 210 points up, at -135 from the cell's centre,
    // still inside the cell's half height of 150.
    if (above > 0.0f && above < trailLength) {
        const float fadeUp = 1.0f - above / trailLength;
        constexpr float spacing = 14.0f;
        // The trail is cut into 14-point segments with one possible bead in the middle of each.
        // Its radius stays below 5, so it does not cross into the next segment.
        const float k = std::floor(local.y / spacing);
        const float hb = stillHash({ id.x + k * 1.37f, id.y + k * 1.37f });
        const StillVec bead { local.x - wobble, local.y - (k + 0.5f) * spacing };
        // Segments with a hash under 0.35 get no bead, which leaves gaps in the trail.
        stillDrop(glass, bead, r * stillMix(0.35f, 0.55f, hb) * fadeUp, (hb >= 0.35f ? 1.0f : 0.0f) * fadeUp);
        const float streak = (1.0f - stillSmoothstep(0.0f, r * 0.5f, std::abs(local.x - wobble))) * fadeUp;
        // The streak raises only the mask, so it clears some mist without bending or lighting the
        // backdrop.
        glass.mask = std::max(glass.mask, streak * 0.25f);
    }
}

struct StillColour {
    float r;
    float g;
    float b;
};

// The texture lookup of the shader: texel centres at (i + 0.5) / size, edges clamped.
StillColour stillSample(const QImage &image, float u, float v)
{
    const float x = std::clamp(u, 0.0f, 1.0f) * float(image.width()) - 0.5f;
    const float y = std::clamp(v, 0.0f, 1.0f) * float(image.height()) - 0.5f;
    const int x0 = std::clamp(int(std::floor(x)), 0, image.width() - 1);
    const int y0 = std::clamp(int(std::floor(y)), 0, image.height() - 1);
    const int x1 = std::min(x0 + 1, image.width() - 1);
    const int y1 = std::min(y0 + 1, image.height() - 1);
    const float fx = std::clamp(x - std::floor(x), 0.0f, 1.0f);
    const float fy = std::clamp(y - std::floor(y), 0.0f, 1.0f);
    // Reading a line as QRgb relies on the 32-bit format that the caller converts to beforehand.
    const auto *row0 = reinterpret_cast<const QRgb *>(image.constScanLine(y0));
    const auto *row1 = reinterpret_cast<const QRgb *>(image.constScanLine(y1));
    const auto channel = [&](int (*of)(QRgb)) {
        const float top = stillMix(float(of(row0[x0])), float(of(row0[x1])), fx);
        const float bottom = stillMix(float(of(row1[x0])), float(of(row1[x1])), fx);
        return stillMix(top, bottom, fy) / 255.0f;
    };
    return { channel(&qRed), channel(&qGreen), channel(&qBlue) };
}

int stillByte(float value)
{
    return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

QImage renderRainStillFrame(const QImage &backdrop, QSizeF points, double devicePixelRatio)
{
    if (backdrop.isNull() || !(points.width() > 0) || !(points.height() > 0) || !(devicePixelRatio > 0))
        return {};
    const QImage source
        = backdrop.format() == QImage::Format_RGB32 ? backdrop : backdrop.convertToFormat(QImage::Format_RGB32);
    // Rounding up covers a partial last pixel: 33.3 points at a ratio of 1.5 are 49.95 pixels and
    // become 50.
    const QSize pixels(
        int(std::ceil(points.width() * devicePixelRatio)), int(std::ceil(points.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_RGB32);
    // Qt gives a null image when the pixels cannot be allocated.
    if (image.isNull())
        return {};
    const float intensity = float(RainBackground::frozenIntensity);
    const float amount = std::clamp(intensity * 1.25f, 0.0f, 1.0f);
    const float width = float(std::max(points.width(), 1.0));
    const float height = float(std::max(points.height(), 1.0));
    const float mistShare = 0.10f + 0.12f * intensity;
    for (int py = 0; py < pixels.height(); ++py) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(py));
        for (int px = 0; px < pixels.width(); ++px) {
            // Samples at the pixel's centre, in points: at a ratio of 2 the first pixel lies at
            // 0.25.
            const StillVec p { float((px + 0.5) / devicePixelRatio), float((py + 0.5) / devicePixelRatio) };
            StillGlass glass;
            stillBeads(glass, p, 22.0f, amount * 0.55f, 1.0f);
            // The larger grid is shifted as well as reseeded, so its cell borders do not start on
            // those of the small grid.
            stillBeads(glass, { p.x + 11.0f, p.y + 7.0f }, 41.0f, amount * 0.35f, 5.0f);
            stillRuns(glass, p, amount, intensity);
            const float u = p.x / width;
            const float v = p.y / height;
            const StillColour base = stillSample(source, u, v);
            const float mask = std::clamp(glass.mask, 0.0f, 1.0f);
            StillColour colour {
                stillMix(base.r, 0.97f, mistShare),
                stillMix(base.g, 0.96f, mistShare),
                stillMix(base.b, 0.93f, mistShare),
            };
            // With a mask of 0 the blend would return the misted colour unchanged, so the second
            // lookup is skipped.
            if (mask > 0.0f) {
                const float ox = std::clamp(glass.offset.x, -64.0f, 64.0f);
                const float oy = std::clamp(glass.offset.y, -64.0f, 64.0f);
                // This lookup carries no mist, which is why the backdrop shows more clearly
                // through a drop than beside it.
                const StillColour seen = stillSample(source, u + ox / width, v + oy / height);
                const float light = glass.light * 0.3f;
                colour = { stillMix(colour.r, seen.r * 0.97f + light, mask),
                    stillMix(colour.g, seen.g * 0.97f + light, mask),
                    stillMix(colour.b, seen.b * 0.97f + light, mask) };
            }
            row[px] = qRgb(stillByte(colour.r), stillByte(colour.g), stillByte(colour.b));
        }
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace lexo
