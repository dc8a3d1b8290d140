#include "LexoDesignSystem/Ambient/RainBackdropBake.h"
#include "LexoDesignSystem/Ambient/RainBackdropLayer.h"

#include <QPainter>

#include <thread>

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(RainBackdropBake, NoImageForADegenerateSize)
{
    const QSizeF sizes[] = { { 1, 300 }, { 300, 1 }, { 0, 0 }, { -20, 40 }, { 0.5, 0.5 } };
    for (const QSizeF &size : sizes)
        EXPECT_FALSE(bakeRainBackdrop(size, 1.0).has_value()) << size.width() << "x" << size.height();
}

TEST(RainBackdropBake, TheSameSizeTwiceRendersOnce)
{
    const std::optional<QImage> first = bakeRainBackdrop({ 160, 100 }, 1.0);
    ASSERT_TRUE(first.has_value());
    const std::optional<QImage> again = bakeRainBackdrop({ 160, 100 }, 1.0);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->cacheKey(), first->cacheKey());

    // One entry: another size replaces it, and the first size renders anew.
    const std::optional<QImage> other = bakeRainBackdrop({ 120, 100 }, 1.0);
    ASSERT_TRUE(other.has_value());
    EXPECT_NE(other->cacheKey(), first->cacheKey());
    const std::optional<QImage> back = bakeRainBackdrop({ 160, 100 }, 1.0);
    ASSERT_TRUE(back.has_value());
    EXPECT_NE(back->cacheKey(), first->cacheKey());
    EXPECT_EQ(*back, *first) << "the backdrop is the same picture every time";
}

TEST(RainBackdropBake, TwoViewsAskingAtOnceShareOneRendering)
{
    // The underlay and the shader host start their bakes for the same size together, each on a
    // worker thread: the later one gets the earlier one's image.
    std::optional<QImage> first;
    std::optional<QImage> second;
    std::thread a([&] { first = bakeRainBackdrop({ 640, 400 }, 1.0); });
    std::thread b([&] { second = bakeRainBackdrop({ 640, 400 }, 1.0); });
    a.join();
    b.join();
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(first->cacheKey(), second->cacheKey());
}

TEST(RainBackdropBake, BakesAQuarterOfTheDevicePixelsWithinTheSizeLimit)
{
    struct Case {
        QSizeF points;
        double ratio;
        QSize pixels;
    };
    const Case cases[] = {
        { { 200, 100 }, 1.0, { 50, 25 } },
        { { 200, 100 }, 2.0, { 100, 50 } },
        { { 200, 100 }, 1.5, { 75, 38 } },
        { { 3840, 2160 }, 2.0, { 1920, 1080 } },
        { { 16000, 8000 }, 1.0, { 2560, 1280 } },
    };
    for (const Case &c : cases) {
        const std::optional<QImage> image = bakeRainBackdrop(c.points, c.ratio);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), c.pixels) << c.ratio;
        EXPECT_DOUBLE_EQ(image->devicePixelRatio() * c.points.width(), c.pixels.width());
        EXPECT_FALSE(image->hasAlphaChannel());
    }
}

TEST(RainBackdropBake, ItsEdgesAreAsLightAsJustInsideThemWhateverTheSize)
{
    // A size whose quarter is no whole number of pixels leaves the bake a last column or row the
    // canvas only partly covers; the blur must not spread a dark fill from there.
    struct Case {
        QSizeF points;
        double ratio;
    };
    const Case cases[] = {
        { { 960, 700 }, 1.0 },
        { { 961, 701 }, 1.0 },
        { { 963, 703 }, 1.0 },
        { { 1101, 797 }, 1.0 },
        { { 1101, 797 }, 1.5 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2 @%3").arg(c.points.width()).arg(c.points.height()).arg(c.ratio).toStdString());
        const QImage image = renderRainBackdrop(c.points, rainBackdropScale(c.points, c.ratio));
        ASSERT_FALSE(image.isNull());
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        for (const int y : { image.height() / 4, image.height() / 2, 3 * image.height() / 4 })
            EXPECT_NEAR(qGray(image.pixel(right, y)), qGray(image.pixel(right - 8, y)), 4) << "right edge, row " << y;
        for (const int x : { image.width() / 4, image.width() / 2, 3 * image.width() / 4 })
            EXPECT_NEAR(qGray(image.pixel(x, bottom)), qGray(image.pixel(x, bottom - 8)), 4)
                << "bottom edge, column " << x;
    }
}

TEST(RainBackdropLayer, AZeroCanvasDrawsNothing)
{
    for (const QSizeF &size : { QSizeF(0, 50), QSizeF(50, 0), QSizeF(-3, -3) }) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        const QImage before = image;
        {
            QPainter painter(&image);
            RainBackdropLayer::draw(painter, size);
        }
        EXPECT_EQ(image, before) << size.width() << "x" << size.height();
    }
}

TEST(RainBackdropLayer, DrawsAWarmBackdropUnderAPaleVeil)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        RainBackdropLayer::draw(painter, image.size());
    }
    // Soft light everywhere under the veil: nothing left dark.
    for (int y = 0; y < image.height(); y += 13) {
        for (int x = 0; x < image.width(); x += 17) {
            const QColor c = image.pixelColor(x, y);
            EXPECT_GT(c.lightness(), 120) << x << "," << y;
        }
    }
}

TEST(BoxBlur, AveragesOverTheWindowWithClampedEdges)
{
    // A white left column in black: at the edge the window repeats the border pixel.
    QImage image(9, 5, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < image.height(); ++y)
        image.setPixel(0, y, qRgb(255, 255, 255));
    boxBlur(image, 1, 1);
    EXPECT_EQ(qRed(image.pixel(0, 2)), 170); // (white + white + black) / 3
    EXPECT_EQ(qRed(image.pixel(1, 2)), 85);
    EXPECT_EQ(qRed(image.pixel(2, 2)), 0);
    EXPECT_EQ(qRed(image.pixel(0, 0)), 170) << "the vertical pass clamps too";

    // Three passes spread a point further and keep the total light.
    QImage point(31, 31, QImage::Format_RGB32);
    point.fill(qRgb(0, 0, 0));
    point.setPixel(15, 15, qRgb(250, 250, 250));
    boxBlur(point, 2, 3);
    EXPECT_GT(qGreen(point.pixel(15, 15)), 0);
    EXPECT_GT(qGreen(point.pixel(15, 15)), qGreen(point.pixel(19, 15)));
    EXPECT_EQ(qGreen(point.pixel(15, 25)), 0) << "three passes of radius 2 reach 6 pixels";
}

} // namespace
} // namespace lexo
