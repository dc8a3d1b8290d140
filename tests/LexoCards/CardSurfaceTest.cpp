#include "LexoCards/PaintedPictureTest.h"

#include <QImage>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// The painted picture matches the rings: no pixel more than a ring's few levels apart (the card's own
// edge, 19 levels from the innermost ring, stays where it was) and the same shadow ink within 8 %
// (one ring left out takes a quarter of it; corners antialiased alike differ by about 4 %).
void expectSameSurface(const QImage &rings, const QImage &painted)
{
    ASSERT_EQ(rings.size(), painted.size());
    const QRgb background = rings.pixel(2, 2);
    ASSERT_EQ(painted.pixel(2, 2), background);
    const test::PictureDifference difference = test::pictureDifference(rings, painted, background, test::Ink::darker);
    EXPECT_LE(difference.largest, 8);
    ASSERT_GT(difference.inkA, 0);
    EXPECT_NEAR(double(difference.inkB) / double(difference.inkA), 1.0, 0.08);
}

class CardSurfaceTest : public test::PaintedPictureTest {
protected:
    CardSurfaceTest()
        : PaintedPictureTest(u"SurfaceBesideRings.qml"_s, QSize(240, 340))
    {
    }
};

// The painted surface looks as the rings under a rounded rectangle drew it: short and tall cards, on
// whole and half pixels. The rings' edges fall between pixels: the software scene graph rounds them to
// whole pixels, the picture antialiases them, so a ring's edge may differ by its few levels.
TEST_F(CardSurfaceTest, ThePaintedSurfaceLooksLikeTheRingsUnderARoundedRectangle)
{
    const struct {
        double y;
        double height;
    } cases[] = { { 30, 90 }, { 30, 260 }, { 30.5, 90 }, { 20.5, 275.5 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "card at y " << c.y << ", " << c.height << " tall");
        QQuickItem *root = load({ { u"cardY"_s, c.y }, { u"cardHeight"_s, c.height } });
        ASSERT_NE(root, nullptr);
        if (!drawnBySoftware())
            GTEST_SKIP() << "compares with the software scene graph's rings";
        const QImage rings = picture(root, false);
        const QImage painted = picture(root, true);
        expectSameSurface(rings, painted);
    }
}

// A card that grows is painted again at its new size: it then looks as a card made at that size.
TEST_F(CardSurfaceTest, ACardThatGrowsIsPaintedAgainAtItsNewSize)
{
    QQuickItem *root = load({ { u"cardHeight"_s, 90.0 } });
    ASSERT_NE(root, nullptr);
    if (!drawnBySoftware())
        GTEST_SKIP() << "compares with the software scene graph's rings";
    (void)picture(root, true);
    root->setProperty("cardHeight", 260.0);
    const QImage grown = loader.window()->grabWindow();
    const QImage rings = picture(root, false);
    expectSameSurface(rings, grown);
    root->setProperty("painted", true);
    capture(u"grown"_s);
}

// An elevated card shows the painted surface where the software scene graph draws it, and the rings
// under a rounded rectangle where a GPU does; either way it lies under the card's content.
TEST_F(CardSurfaceTest, AnElevatedCardPaintsItsSurfaceOnTheSoftwareSceneGraph)
{
    QQuickItem *root = loader.loadItem(testQml(u"ElevatedShell.qml"_s), {}, 240, 160);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    (void)loader.window()->grabWindow();
    QQuickItem *surface = find("cardSurface");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->inherits("lexo::CardSurface"), drawnBySoftware());
    const QQuickItem *shell = find("shell");
    const QRectF card = shell->mapRectToScene(QRectF(0, 0, shell->width(), shell->height()));
    const QRectF drawn = surface->mapRectToScene(QRectF(0, 0, surface->width(), surface->height()));
    EXPECT_TRUE(drawn.contains(card));
    EXPECT_GT(card.height(), 32);
    capture(u"elevated"_s);
}

} // namespace
} // namespace lexo
