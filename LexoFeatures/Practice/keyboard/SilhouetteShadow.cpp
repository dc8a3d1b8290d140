/*
 * Makes a blurred black shadow from the alpha of an image. The covered rectangle is found first
 * and widened by the blur's reach, then its alpha is scaled into a buffer of integers, box-blurred
 * three times along rows and columns, and written out as a new image with its offset in the
 * source. Both scans read pixels as QRgb, so the source must be in a 32-bit format with alpha in
 * the top byte.
 */
#include "LexoFeatures/Practice/keyboard/SilhouetteShadow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace lexo {

namespace {

// One pass of a box blur of `radius` pixels over the alpha of a row or a column, with nothing
// beyond its ends; `sums` is room for the running sums.
void silhouetteBoxPass(std::vector<int> &values, std::vector<int> &sums, int radius)
{
    const int n = int(values.size());
    // sums[i] holds the total of the first i values, so any window is one subtraction and the cost
    // does not grow with the radius.
    sums.assign(size_t(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        sums[size_t(i) + 1] = sums[size_t(i)] + values[size_t(i)];
    const int width = 2 * radius + 1;
    for (int i = 0; i < n; ++i) {
        const int from = std::max(0, i - radius);
        const int to = std::min(n, i + radius + 1);
        // Dividing by the full width even where the window is cut off counts what lies beyond the
        // ends as zero. With radius 1, {30, 0, 0} becomes {10, 10, 0}.
        values[size_t(i)] = (sums[size_t(to)] - sums[size_t(from)]) / width;
    }
}

} // namespace

int SilhouetteShadow::boxRadius(double sigma)
{
    // Three boxes of radius r have a variance of r * (r + 1), so sigma is close to r + 0.5. A
    // sigma of 4 gives 4; a very small one still gives 1.
    return std::max(1, int(std::lround(sigma - 0.5)));
}

SilhouetteShadow::Picture SilhouetteShadow::of(const QImage &shape, double alpha, double sigma)
{
    const QRect covered = coveredPixels(shape);
    if (covered.isEmpty())
        return {};
    const int radius = boxRadius(sigma);
    // Outside this the blur of the whole picture is clear at every pass, as it is beyond the
    // picture's own edges: blurring only this part gives the same pixels.
    const int reach = 3 * radius;
    const QRect area = covered.adjusted(-reach, -reach, reach, reach) & shape.rect();
    const int w = area.width();
    const int h = area.height();
    std::vector<int> alphas(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shape.constScanLine(area.top() + y)) + area.left();
        for (int x = 0; x < w; ++x)
            alphas[size_t(y) * size_t(w) + size_t(x)] = int(std::lround(qAlpha(line[x]) * alpha));
    }
    std::vector<int> run;
    std::vector<int> sums;
    for (int pass = 0; pass < 3; ++pass) {
        run.resize(size_t(w));
        for (int y = 0; y < h; ++y) {
            std::copy_n(alphas.begin() + std::ptrdiff_t(y) * w, w, run.begin());
            silhouetteBoxPass(run, sums, radius);
            std::copy(run.begin(), run.end(), alphas.begin() + std::ptrdiff_t(y) * w);
        }
        run.resize(size_t(h));
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                run[size_t(y)] = alphas[size_t(y) * size_t(w) + size_t(x)];
            silhouetteBoxPass(run, sums, radius);
            for (int y = 0; y < h; ++y)
                alphas[size_t(y) * size_t(w) + size_t(x)] = run[size_t(y)];
        }
    }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, alphas[size_t(y) * size_t(w) + size_t(x)]);
    }
    shadow.setDevicePixelRatio(shape.devicePixelRatio());
    return { shadow, area.topLeft() };
}

QRect SilhouetteShadow::coveredPixels(const QImage &image)
{
    int left = image.width();
    // Stays -1 when no pixel is covered, which the return turns into an empty rectangle.
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace lexo
