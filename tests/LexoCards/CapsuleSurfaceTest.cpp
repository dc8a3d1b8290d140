#include "LexoCards/CapsuleSurface.h"
#include "LexoCards/PaintedPictureTest.h"

#include <QImage>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

class CapsuleSurfaceTest : public test::PaintedPictureTest {
protected:
    CapsuleSurfaceTest()
        : PaintedPictureTest(u"CapsuleBesideRings.qml"_s, QSize(240, 140))
    {
    }
};

// The painted capsule looks as the rings under the glass drew it: narrow and wide, on whole and half
// pixels. No pixel is more than a ring's few levels apart (the glass's edge, a dozen levels darker
// than the rings, stays where it was), and the ink is the same within 8 % (the glass's edge alone is
// a third of it; corners antialiased alike differ by a few per cent).
TEST_F(CapsuleSurfaceTest, ThePaintedCapsuleLooksLikeTheRingsUnderTheGlass)
{
    const struct {
        double y;
        double width;
        double height;
    } cases[] = { { 30, 96, 29 }, { 30, 180, 29 }, { 30.5, 96, 29.5 }, { 20.5, 61.5, 32 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "capsule at y " << c.y << ", " << c.width << " by " << c.height);
        QQuickItem *root
            = load({ { u"capsuleY"_s, c.y }, { u"capsuleWidth"_s, c.width }, { u"capsuleHeight"_s, c.height } });
        ASSERT_NE(root, nullptr);
        if (!drawnBySoftware())
            GTEST_SKIP() << "compares with the software scene graph's rings";
        const QImage rings = picture(root, false);
        const QImage painted = picture(root, true);
        ASSERT_EQ(rings.size(), painted.size());
        const QRgb background = rings.pixel(2, 2);
        ASSERT_EQ(painted.pixel(2, 2), background);
        const test::PictureDifference difference = test::pictureDifference(rings, painted, background, test::Ink::any);
        EXPECT_LE(difference.largest, 8);
        ASSERT_GT(difference.inkA, 0);
        EXPECT_NEAR(double(difference.inkB) / double(difference.inkA), 1.0, 0.08);
    }
}

// Capsules of one size share one picture, painted once; a capsule of another size, or one that
// grows, gets a picture of its own, and looks as a capsule made at that size.
TEST_F(CapsuleSurfaceTest, CapsulesOfOneSizeShareOnePicture)
{
    const int before = CapsuleSurface::paintedPictures();
    QQuickItem *root = load({ { u"painted"_s, true }, { u"capsuleWidth"_s, 97.25 } });
    ASSERT_NE(root, nullptr);
    (void)loader.window()->grabWindow();
    // Both capsules are 97.25 wide: one picture.
    EXPECT_EQ(CapsuleSurface::paintedPictures(), before + 1);
    root->setProperty("otherWidth", 131.25);
    (void)loader.window()->grabWindow();
    EXPECT_EQ(CapsuleSurface::paintedPictures(), before + 2);
    // Back to the first size: its picture is still there.
    root->setProperty("otherWidth", 97.25);
    (void)loader.window()->grabWindow();
    EXPECT_EQ(CapsuleSurface::paintedPictures(), before + 2);

    root->setProperty("capsuleWidth", 150.25);
    root->setProperty("otherWidth", 150.25);
    const QImage grown = loader.window()->grabWindow();
    EXPECT_EQ(CapsuleSurface::paintedPictures(), before + 3);
    const QImage made = CapsuleSurface::picture(QSizeF(150.25, 29), 16, loader.window()->effectiveDevicePixelRatio());
    const QImage again = CapsuleSurface::picture(QSizeF(150.25, 29), 16, loader.window()->effectiveDevicePixelRatio());
    EXPECT_EQ(made.constBits(), again.constBits());
    EXPECT_EQ(CapsuleSurface::paintedPictures(), before + 3);
    if (drawnBySoftware()) {
        const QImage rings = picture(root, false);
        EXPECT_LE(test::pictureDifference(rings, grown, rings.pixel(2, 2), test::Ink::any).largest, 8);
    }
    capture(u"capsules"_s);
}

} // namespace
} // namespace lexo
