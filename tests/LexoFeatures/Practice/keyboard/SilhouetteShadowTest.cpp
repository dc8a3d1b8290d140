/*
 * Checks the shadow that SilhouetteShadow::of returns for a shape against a slow reference that
 * blurs the full canvas. Each case paints a shape on a transparent picture, asks for its shadow at
 * alpha 0.2 and some sigma, and builds the reference from the same shape with the radius
 * SilhouetteShadow::boxRadius gives for that sigma. The two are compared pixel by pixel, with
 * pixels outside the returned part counted as zero. A last test covers a shape without a covered
 * pixel.
 */
#include "LexoFeatures/Practice/keyboard/SilhouetteShadow.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace lexo {
namespace {

// The shadow of the whole picture, every pixel blurred: three box passes each way over the scaled
// alpha, nothing beyond the picture's edges.
std::vector<int> wholePictureShadow(const QImage &shape, double alpha, int radius)
{
    const int w = shape.width();
    const int h = shape.height();
    std::vector<int> values(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        // Rounded to the nearest integer before the blur: an opaque pixel at alpha 0.2 starts as
        // 255 * 0.2 = 51.
        for (int x = 0; x < w; ++x)
            values[size_t(y * w + x)] = int(std::lround(qAlpha(shape.pixel(x, y)) * alpha));
    }
    // The divisor stays the full box width even where the window is cut at an end, so what lies
    // outside counts as clear. With radius 1 and a line of 90, 90, 90 the middle stays 270 / 3 =
    // 90 and both ends fall to 180 / 3 = 60.
    const auto blur = [radius](std::vector<int> &line) {
        const std::vector<int> before = line;
        const int n = int(line.size());
        for (int i = 0; i < n; ++i) {
            int sum = 0;
            for (int j = std::max(0, i - radius); j < std::min(n, i + radius + 1); ++j)
                sum += before[size_t(j)];
            line[size_t(i)] = sum / (2 * radius + 1);
        }
    };
    // The division truncates after each direction, so swapping rows and columns or grouping the
    // passes can change single pixels, and the comparison is exact.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            std::vector<int> row(values.begin() + y * w, values.begin() + (y + 1) * w);
            blur(row);
            std::copy(row.begin(), row.end(), values.begin() + y * w);
        }
        for (int x = 0; x < w; ++x) {
            std::vector<int> column(size_t(h), 0);
            for (int y = 0; y < h; ++y)
                column[size_t(y)] = values[size_t(y * w + x)];
            blur(column);
            for (int y = 0; y < h; ++y)
                values[size_t(y * w + x)] = column[size_t(y)];
        }
    }
    return values;
}

QImage silhouetteShape(const std::function<void(QPainter &)> &draw)
{
    QImage shape(160, 90, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    draw(painter);
    return shape;
}

struct ShadowCase {
    const char *name;
    std::function<void(QPainter &)> draw;
    double sigma;
};

// Only the part of the picture the blur reaches is worked out, and it holds the same pixels as a
// blur of the whole picture: a shape far from the edges, one cut by a corner, two far apart, one
// few pixels at an edge, and blurs from small to wider than the picture.
TEST(SilhouetteShadowTest, TheShadowIsTheWholePicturesBlurWhereverTheShapeLies)
{
    const std::vector<ShadowCase> cases {
        { "middle", [](QPainter &p) { p.drawEllipse(QPointF(80, 45), 14, 10); }, 3.2 },
        { "middle wide", [](QPainter &p) { p.drawEllipse(QPointF(80, 45), 14, 10); }, 9.6 },
        { "corner", [](QPainter &p) { p.drawEllipse(QPointF(4, 3), 20, 12); }, 4.1 },
        { "apart",
            [](QPainter &p) {
                // The fractional edges matter with antialiasing on: a left edge at 20.5 covers
                // half of column 20, so the blur also starts from partial alpha.
                p.drawRect(QRectF(20.5, 30.25, 6, 4));
                p.drawEllipse(QPointF(130, 70), 5, 5);
            },
            2.4 },
        { "a few pixels at the edge", [](QPainter &p) { p.drawRect(QRect(157, 40, 3, 3)); }, 2.0 },
        { "wider than the picture", [](QPainter &p) { p.drawEllipse(QPointF(60, 45), 25, 25); }, 30 },
    };
    for (const ShadowCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage shape = silhouetteShape(c.draw);
        const SilhouetteShadow::Picture shadow = SilhouetteShadow::of(shape, 0.2, c.sigma);
        const std::vector<int> expected = wholePictureShadow(shape, 0.2, SilhouetteShadow::boxRadius(c.sigma));
        const QRect placed(shadow.at, shadow.image.size());
        ASSERT_FALSE(placed.isEmpty());
        EXPECT_TRUE(shape.rect().contains(placed));
        // Mismatches are counted and checked once, so a wrong blur gives one failure instead of up
        // to 160 * 90 = 14400.
        int differing = 0;
        int shadowed = 0;
        for (int y = 0; y < shape.height(); ++y) {
            for (int x = 0; x < shape.width(); ++x) {
                // A pixel outside the returned part reads as 0, so a part cut too tight shows up
                // as a difference wherever the reference still has shadow.
                const int actual
                    = placed.contains(x, y) ? qAlpha(shadow.image.pixel(x - placed.left(), y - placed.top())) : 0;
                const int wanted = expected[size_t(y * shape.width() + x)];
                differing += actual != wanted ? 1 : 0;
                shadowed += wanted > 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        // Without this, two fully clear pictures would also agree.
        EXPECT_GT(shadowed, 0);
    }
}

TEST(SilhouetteShadowTest, AClearShapeCastsNoShadow)
{
    QImage shape(40, 30, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    EXPECT_TRUE(SilhouetteShadow::of(shape, 0.2, 3).image.isNull());
    EXPECT_TRUE(SilhouetteShadow::coveredPixels(shape).isEmpty());
}

} // namespace
} // namespace lexo
