/*
 * Paints a fixed picture in layers: a vertical gradient, the random blobs, the anchor blobs over
 * them, and a translucent veil on top. Blob positions and radii are fractions, so the same tables
 * fit whatever size draw is given. The random table is built on first use from a default-seeded
 * Generator and then shared by later calls, so its contents depend on the seed and on the order in
 * which numbers are drawn.
 */
#include "LexoDesignSystem/Ambient/RainBackdropLayer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace lexo {

namespace {

QColor rgb(double r, double g, double b, double alpha = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(alpha));
}

QList<RainBlob> makeRandomBlobs()
{
    RainBackdropLayer::Generator generator;
    const auto &palette = RainBackdropLayer::blobPalette();
    QList<RainBlob> blobs;
    blobs.reserve(16);
    for (int i = 0; i < 16; ++i) {
        RainBlob blob;
        // The three draws share one sequence, so reordering them or adding another changes the
        // blobs. Centres stop at 0.85 of the height, which leaves the bottom strip to the blobs'
        // outer parts.
        blob.x = generator.uniform(0, 1);
        blob.y = generator.uniform(0, 0.85);
        blob.r = generator.uniform(0.05, 0.16);
        // Colours go round the palette by index, not by chance: blobs 0, 6 and 12 share the first
        // one.
        const QColor &colour = palette[std::size_t(i % 6)];
        blob.red = colour.redF();
        blob.green = colour.greenF();
        blob.blue = colour.blueF();
        blobs.append(blob);
    }
    return blobs;
}

void fillBlob(QPainter &painter, const RainBlob &blob, QSizeF size, double opacity)
{
    // A radius fraction of 0.11 on a 1200 by 800 area gives 132, taken from the longer side so
    // that blobs stay round.
    const double radius = blob.r * std::max(size.width(), size.height());
    if (radius <= 0)
        return;
    const QPointF centre(blob.x * size.width(), blob.y * size.height());
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, rgb(blob.red, blob.green, blob.blue, opacity));
    // The outer stop keeps the colour and drops only the alpha, so a blob has no visible rim.
    gradient.setColorAt(1, rgb(blob.red, blob.green, blob.blue, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

std::uint64_t RainBackdropLayer::Generator::next()
{
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    return m_state;
}

// Scales a 64-bit draw to an integer n from 0 to 2^53 by taking the high half of a 128-bit
// product, then maps n onto the range.
double RainBackdropLayer::Generator::uniform(double lo, double hi)
{
    constexpr std::uint64_t twoTo53 = std::uint64_t(1) << 53;
    for (;;) {
        const unsigned __int128 product = static_cast<unsigned __int128>(next()) * (twoTo53 + 1);
        const auto low = static_cast<std::uint64_t>(product);
        // The bound equals 2^64 mod (2^53 + 1). Redrawing below it leaves exactly 2047 accepted
        // draws for each n.
        if (low < twoTo53 - 2047)
            continue;
        const auto n = static_cast<std::uint64_t>(product >> 64);
        // The top value returns hi itself, since lo + (hi - lo) may round to a neighbouring
        // number.
        if (n == twoTo53)
            return hi;
        return lo + (hi - lo) * (double(n) * 0x1p-53);
    }
}

const std::array<QColor, 6> &RainBackdropLayer::blobPalette()
{
    static const std::array<QColor, 6> palette = {
        rgb(0.431, 0.522, 0.290),
        rgb(0.769, 0.584, 0.416),
        rgb(0.306, 0.478, 0.596),
        rgb(0.659, 0.588, 0.471),
        rgb(0.549, 0.620, 0.408),
        rgb(0.337, 0.416, 0.259),
    };
    return palette;
}

const std::array<RainBlob, 2> &RainBackdropLayer::anchorBlobs()
{
    static const std::array<RainBlob, 2> anchors = {
        RainBlob { 0.26, 0.045, 0.11, 0.549, 0.62, 0.408 },
        RainBlob { 0.5, 0.03, 0.09, 0.769, 0.584, 0.416 },
    };
    return anchors;
}

const QList<RainBlob> &RainBackdropLayer::randomBlobs()
{
    static const QList<RainBlob> blobs = makeRandomBlobs();
    return blobs;
}

void RainBackdropLayer::draw(QPainter &painter, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    // The negated comparisons turn away NaN as well as zero and negative sizes.
    if (!(w > 0) || !(h > 0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, w, h);

    QLinearGradient base(0, 0, 0, h);
    base.setColorAt(0, rgb(0.922, 0.91, 0.871));
    base.setColorAt(0.6, rgb(0.878, 0.867, 0.808));
    base.setColorAt(1, rgb(0.824, 0.804, 0.733));
    painter.fillRect(whole, base);

    for (const RainBlob &blob : randomBlobs())
        fillBlob(painter, blob, size, 0.46);
    for (const RainBlob &blob : anchorBlobs())
        fillBlob(painter, blob, size, 0.35);

    // The veil must come last, because it softens the blobs as well as the gradient.
    painter.fillRect(whole, rgb(0.988, 0.98, 0.957, 0.34));
    painter.restore();
}

} // namespace lexo
