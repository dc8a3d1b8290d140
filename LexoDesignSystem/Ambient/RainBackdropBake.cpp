#include "LexoDesignSystem/Ambient/RainBackdropBake.h"

#include "LexoDesignSystem/Ambient/RainBackdropLayer.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lexo {

namespace {

// One box pass over `count` pixels spaced `stride` apart, from `line` into `out`.
void boxLine(const QRgb *line, qsizetype stride, int count, int radius, QRgb *out)
{
    const int window = 2 * radius + 1;
    const auto at = [&](int i) { return line[qsizetype(std::clamp(i, 0, count - 1)) * stride]; };
    int r = 0, g = 0, b = 0;
    for (int i = -radius; i <= radius; ++i) {
        const QRgb p = at(i);
        r += qRed(p);
        g += qGreen(p);
        b += qBlue(p);
    }
    for (int i = 0; i < count; ++i) {
        out[i] = qRgb((r + window / 2) / window, (g + window / 2) / window, (b + window / 2) / window);
        const QRgb leaving = at(i - radius);
        const QRgb entering = at(i + radius + 1);
        r += qRed(entering) - qRed(leaving);
        g += qGreen(entering) - qGreen(leaving);
        b += qBlue(entering) - qBlue(leaving);
    }
}

struct BakeCache {
    QMutex mutex;
    QSizeF points;
    double scale = 0;
    QImage image;
};

BakeCache &bakeCache()
{
    static BakeCache cache;
    return cache;
}

} // namespace

void boxBlur(QImage &image, int radius, int passes)
{
    if (image.isNull() || radius < 1)
        return;
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    const qsizetype rowStride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    auto *pixels = reinterpret_cast<QRgb *>(image.bits());
    std::vector<QRgb> scratch(std::size_t(std::max(width, height)));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            QRgb *row = pixels + qsizetype(y) * rowStride;
            boxLine(row, 1, width, radius, scratch.data());
            std::copy_n(scratch.data(), width, row);
        }
        for (int x = 0; x < width; ++x) {
            QRgb *column = pixels + x;
            boxLine(column, rowStride, height, radius, scratch.data());
            for (int y = 0; y < height; ++y)
                column[qsizetype(y) * rowStride] = scratch[std::size_t(y)];
        }
    }
}

QImage renderRainBackdrop(QSizeF points, double scale)
{
    const QSize pixels(int(std::ceil(points.width() * scale)), int(std::ceil(points.height() * scale)));
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::black);
    {
        // The canvas spans every pixel of the image, the last column and row too, which the
        // rounding up covers only in part at `scale`: left black, they would be blurred into a
        // dark band along the right and bottom edges. The image is drawn over the item's whole
        // rectangle, so the canvas stretched by that fraction of a pixel lands where it belongs.
        QPainter painter(&image);
        painter.scale(pixels.width() / points.width(), pixels.height() / points.height());
        RainBackdropLayer::draw(painter, points);
    }
    boxBlur(image, std::max(1, int(std::lround(7.0 * scale))));
    image.setDevicePixelRatio(scale);
    return image;
}

double rainBackdropScale(QSizeF points, double devicePixelRatio)
{
    const double longer = std::max(points.width(), points.height());
    const double scale = (devicePixelRatio > 0 ? devicePixelRatio : 1.0) * rainBackdropBakeFraction;
    return longer > 0 ? std::min(scale, rainBackdropMaxPixels / longer) : scale;
}

std::optional<QImage> bakeRainBackdrop(QSizeF points, double devicePixelRatio)
{
    if (!(points.width() > 1) || !(points.height() > 1))
        return std::nullopt;
    const double scale = rainBackdropScale(points, devicePixelRatio);
    BakeCache &cache = bakeCache();
    // Held while rendering: the underlay and the shader host ask for the same size at the same
    // moment, and the second must get the first one's image rather than render it again.
    const QMutexLocker lock(&cache.mutex);
    if (!cache.image.isNull() && cache.points == points && cache.scale == scale)
        return cache.image;
    QImage image = renderRainBackdrop(points, scale);
    if (image.isNull())
        return std::nullopt;
    cache.points = points;
    cache.scale = scale;
    cache.image = image;
    return image;
}

} // namespace lexo
