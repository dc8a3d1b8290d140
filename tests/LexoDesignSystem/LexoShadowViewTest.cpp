#include "DesignSystemQmlFixture.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// The largest difference of any colour channel between two pictures of the same size.
int shadowLargestChannelDifference(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
        }
    }
    return largest;
}

class LexoShadowViewTest : public test::DesignSystemQmlTest {
protected:
    QQuickItem *load(const QVariantMap &properties)
    {
        QQuickItem *root = loader.loadItem(testQml(u"ShadowUnderShape.qml"_s), properties, 200, 120);
        if (root) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        }
        return root;
    }
    QImage picture(QQuickItem *root, bool hollow)
    {
        root->setProperty("hollow", hollow);
        return loader.window()->grabWindow();
    }
};

// Under an opaque shape only the band around it is drawn, and the picture stays what the whole rings
// drew: at every elevation, on a card's and a pill's corners, on whole and half pixels, and with a
// corner too tight for the band (drawn whole then).
TEST_F(LexoShadowViewTest, AHollowShadowUnderAnOpaqueShapeLooksLikeTheWholeOne)
{
    struct Case {
        const char *elevation;
        double cornerRadius;
        double shapeY;
    };
    const Case cases[] = {
        { "small", 16, 30 },
        { "medium", 16, 30 },
        { "large", 16, 30 },
        { "small", 24, 30 },
        { "large", 24, 30.5 },
        { "small", 16, 30.5 },
        { "medium", 2, 30 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.elevation << " radius " << c.cornerRadius << " at y " << c.shapeY);
        QQuickItem *root = load({ { u"elevation"_s, QString::fromLatin1(c.elevation) },
            { u"cornerRadius"_s, c.cornerRadius }, { u"shapeY"_s, c.shapeY } });
        ASSERT_NE(root, nullptr);
        const QImage whole = picture(root, false);
        const QImage hollow = picture(root, true);
        ASSERT_EQ(whole.size(), hollow.size());
        EXPECT_LE(shadowLargestChannelDifference(whole, hollow), 1);
    }
}

// Hollow really leaves the inside alone: under a see-through shape the whole shadow darkens the middle,
// the hollow one does not, while both darken the band below the shape.
TEST_F(LexoShadowViewTest, AHollowShadowDrawsNothingUnderTheShape)
{
    QQuickItem *root = load({ { u"elevation"_s, u"large"_s }, { u"shapeColor"_s, QColor(Qt::transparent) } });
    ASSERT_NE(root, nullptr);
    const QRgb background = picture(root, false).pixel(5, 5);
    const QPoint middle(100, 54);
    const QPoint below(100, 30 + 48 + 4);

    const QImage whole = picture(root, false);
    EXPECT_LT(qGray(whole.pixel(middle)), qGray(background));
    EXPECT_LT(qGray(whole.pixel(below)), qGray(background));

    const QImage hollow = picture(root, true);
    EXPECT_EQ(hollow.pixel(middle), background);
    EXPECT_EQ(hollow.pixel(below), whole.pixel(below));
    capture(u"hollowUnderClearShape"_s);
}

} // namespace
} // namespace lexo
