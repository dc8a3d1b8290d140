/*
 * Checks icon drawing at two levels. The first tests render symbols straight to images through
 * LexoIconProvider and count painted pixels with paintedInColour, which also fails the test when a
 * pixel strays from the asked colour. The last test loads a QML sheet, grabs the window and looks
 * for the tint inside the rectangle where each icon lies. The pixel counts are low thresholds:
 * they tell a drawing from an empty square and do not pin its shape.
 */
#include "DesignSystemQmlFixture.h"

#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoIconProvider.h"
#include "support/LogCapture.h"

namespace lexo {
namespace {

// Every painted pixel of `image` has `color`'s hue; returns how many pixels are painted.
int paintedInColour(const QImage &image, const QColor &color)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            // Faint rim pixels are skipped because their colour is imprecise if the image was ever
            // held premultiplied: at alpha 64 one stored step is worth about 4 after division, so
            // rounding alone can use up the tolerance of 2.
            if (qAlpha(pixel) < 64)
                continue;
            ++painted;
            EXPECT_NEAR(qRed(pixel), color.red(), 2) << x << "," << y;
            EXPECT_NEAR(qGreen(pixel), color.green(), 2) << x << "," << y;
            EXPECT_NEAR(qBlue(pixel), color.blue(), 2) << x << "," << y;
        }
    }
    return painted;
}

TEST(LexoIconProvider, EveryIconRendersInTheAskedColourAtTheAskedSize)
{
    const QColor color(0xB8, 0x4A, 0x3F);
    for (LexoIcon::Icon icon : allCases<LexoIcon::Icon>()) {
        const QString symbol = rawValue(icon);
        SCOPED_TRACE(symbol.toStdString());
        EXPECT_TRUE(LexoIconProvider::hasSymbol(symbol));
        const QImage image = LexoIconProvider::render(symbol, color, 48);
        EXPECT_EQ(image.size(), QSize(48, 48));
        EXPECT_GT(paintedInColour(image, color), 40); // a drawing, not an empty square
    }
}

TEST(LexoIconProvider, AnUnknownSymbolDrawsTheFallbackAndIsLoggedOnce)
{
    // The capture has to exist before the first render, since that is the call expected to log;
    // the second must stay silent.
    test::LogCapture log;
    const QImage first = LexoIconProvider::render(QStringLiteral("no.such.icon"), Qt::black, 32);
    const QImage second = LexoIconProvider::render(QStringLiteral("no.such.icon"), Qt::black, 32);
    EXPECT_EQ(log.count(QStringLiteral("no.such.icon")), 1);
    EXPECT_GT(paintedInColour(first, Qt::black), 20);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(LexoIconProvider::hasSymbol(QStringLiteral("../icons/trash")));
}

using LexoSymbolTest = test::DesignSystemQmlTest;

TEST_F(LexoSymbolTest, SheetDrawsEveryIconAtItsSizeInItsColour)
{
    ASSERT_NE(loader.loadItem(testQml(QStringLiteral("IconSheet.qml")), {}, 900, 620), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    // Scene coordinates index this image directly below, which holds while the window's device
    // pixel ratio is 1.
    const QImage shot = loader.window()->grabWindow();
    const QColor primary(110, 133, 74);
    for (int i = 0; i < 32; ++i) {
        QQuickItem *icon = find(QStringLiteral("icon%1").arg(i).toLatin1().constData());
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->width(), 24);
        EXPECT_EQ(icon->height(), 24);
        const QRectF rect = icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height()));
        int primaryPixels = 0;
        for (int y = int(rect.top()); y < int(rect.bottom()); ++y) {
            for (int x = int(rect.left()); x < int(rect.right()); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A difference under 24 per channel accepts red 87 to 133, green 110 to 156 and
                // blue 51 to 97, which leaves room for antialiased strokes blended with the
                // background.
                if (std::abs(c.red() - primary.red()) < 24 && std::abs(c.green() - primary.green()) < 24
                    && std::abs(c.blue() - primary.blue()) < 24)
                    ++primaryPixels;
            }
        }
        EXPECT_GT(primaryPixels, 6) << rawValue(LexoIcon::Icon(i)).toStdString();
    }
    // Without a size an icon is 1.18 times the text beside it (title2, 20 points).
    EXPECT_EQ(find("unsizedIcon")->width(), 24);
    EXPECT_EQ(find("unknownIcon")->width(), 24);
    capture(QStringLiteral("icons"));
}

} // namespace
} // namespace lexo
