/*
 * Loads small QML scenes into a real window and checks the logo, the QR code card and the skeleton
 * bar by their item properties and by grabbed pixels. Each test passes its scene to show(), which
 * waits until the window is exposed, then looks items up by object name and, where the drawn
 * result matters, cuts them out of a window grab. The skeleton tests follow the bar's phase
 * property over time, since its change is what shows that the animation runs.
 */
#include "DesignSystemQmlFixture.h"
#include "QRCodeDecoding.h"

#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QColor>
#include <QProcess>
#include <QQuickItemGrabResult>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// Holds non-ASCII characters and an ampersand, so decoding also proves the text encoding. The QR
// scene spells out the same text, and the two must be changed together.
const QString url = u"https://example.com/下载?a=1&b=2"_s;

// The first item named `name` below `item`, through the visual tree (repeated items included).
QQuickItem *descendant(QQuickItem *item, const QString &name)
{
    // Depth first: a child is tested before its own subtree, and a null result means that no item
    // below has the name.
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = descendant(child, name))
            return found;
    }
    return nullptr;
}

class LexoLogoQRCodeSkeletonTest : public test::DesignSystemQmlTest {
protected:
    QQuickItem *show(const QByteArray &scene, int width = 520, int height = 420)
    {
        // A failed load is recorded without stopping the test, because a function that returns a
        // value cannot use the ASSERT macros.
        QQuickItem *root = loader.loadItemText(scene, {}, width, height);
        EXPECT_NE(root, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        return root;
    }
    QImage grab(QQuickItem *item) const
    {
        const QImage window = loader.window()->grabWindow();
        // Scene coordinates are used directly as image pixels, which holds at a device pixel ratio
        // of 1. Fractional edges are rounded outwards so that the whole item is in the picture.
        return window.copy(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect());
    }
};

TEST_F(LexoLogoQRCodeSkeletonTest, LogoBarsAtFullAndHalfHeight)
{
    show(R"(
import QtQuick
import Lexo.DesignSystem
Rectangle {
    color: LexoColor.surface
    Row {
        x: 20; y: 20; spacing: 40
        LexoLogo { objectName: "full"; height: 140 }
        LexoLogo { objectName: "half"; height: 70 }
        Rectangle {
            width: cream.width + 20; height: cream.height + 20; color: LexoColor.primary
            LexoLogo { id: cream; objectName: "cream"; x: 10; y: 10; height: 70; variant: "cream" }
        }
    }
})");
    const double heights[] = { 58.5, 95.74, 122.2, 132, 122.2, 95.74, 58.5 };
    // The scale is the height over 140, the height the expected numbers are written for.
    for (const auto &[name, scale] : { std::pair { "full", 1.0 }, std::pair { "half", 0.5 } }) {
        SCOPED_TRACE(name);
        QQuickItem *logo = find(name);
        EXPECT_NEAR(logo->width(), 204 * scale, 1e-9);
        EXPECT_NEAR(logo->height(), 140 * scale, 1e-9);
        for (int i = 0; i < 7; ++i) {
            QQuickItem *bar = descendant(logo, QStringLiteral("logoBar%1").arg(i));
            ASSERT_NE(bar, nullptr);
            EXPECT_NEAR(bar->width(), 18 * scale, 1e-9);
            EXPECT_NEAR(bar->height(), heights[i] * scale, 0.01);
            EXPECT_NEAR(bar->y() + bar->height() / 2, 70 * scale, 1e-9);
            EXPECT_NEAR(bar->x(), 31 * i * scale, 1e-9); // 18 wide, 13 apart
        }
    }
    auto *middle = descendant(find("full"), QStringLiteral("logoBar3"));
    EXPECT_EQ(middle->property("color").value<QColor>(), QColor(0x4E, 0x77, 0x31));
    auto *creamBar = descendant(find("cream"), QStringLiteral("logoBar0"));
    EXPECT_EQ(creamBar->property("color").value<QColor>(), QColor(0xFC, 0xFA, 0xF4));
    capture(QStringLiteral("logos"));
}

TEST_F(LexoLogoQRCodeSkeletonTest, QRCodeCardDecodesAndRefusedContentKeepsThePlaceholder)
{
    // A missing decoder fails the test instead of skipping it, so a run cannot pass without the
    // code having been read.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_FAIL() << "zbarimg missing: scripts/setup.sh installs zbar-tools";
    show(R"(
import QtQuick
import Lexo.DesignSystem
Rectangle {
    color: LexoColor.surfaceContainer
    LexoQRCode { objectName: "small"; x: 10; y: 10; content: "https://example.com/下载?a=1&b=2" }
    LexoQRCode { objectName: "big"; x: 150; y: 10; size: 200; content: "https://example.com/下载?a=1&b=2" }
    LexoQRCode { objectName: "empty"; x: 10; y: 270; content: "" }
    LexoQRCode { objectName: "tooLong"; x: 150; y: 270; content: "x".repeat(3000) }
})");
    QQuickItem *small = find("small");
    EXPECT_EQ(QSizeF(small->width(), small->height()), QSizeF(120, 120));
    QQuickItem *code = small->findChild<QQuickItem *>(QStringLiteral("qrImage"));
    // The image sits 10 inside the 120 card on each side, which leaves 100 for the code.
    EXPECT_EQ(code->mapRectToItem(small, QRectF(0, 0, code->width(), code->height())), QRectF(10, 10, 100, 100));
    EXPECT_TRUE(code->isVisible());
    EXPECT_FALSE(small->findChild<QQuickItem *>(QStringLiteral("qrPlaceholder"))->isVisible());

    // The whole card at size 200 is a readable code, its inset the quiet zone.
    const QImage card = grab(find("big"));
    // At size 200 the inset is 20 on each side, so the card is 200 + 2 * 20 = 240. The inset grows
    // with the code: it is a tenth of the size here as on the small card.
    EXPECT_EQ(card.size(), QSize(240, 240));
    const auto decoded = test::decodeQRCode(card);
    ASSERT_TRUE(decoded);
    // Trimming drops white space around the decoded bytes, such as a closing newline, before the
    // comparison.
    EXPECT_EQ(QString::fromUtf8(decoded->trimmed()), url);
    // Drawn without interpolation: every pixel of the code is black or white.
    int grey = 0;
    // The range 20 to 219 is the code without its inset. Each pixel whose grey level lies between
    // 9 and 246 adds one, so a blurred module edge would make the count differ from 0.
    for (int y = 20; y < 220; ++y)
        for (int x = 20; x < 220; ++x)
            grey += qGray(card.pixel(x, y)) > 8 && qGray(card.pixel(x, y)) < 247;
    EXPECT_EQ(grey, 0);

    // Empty content and 3000 characters take the same path: no image is held and the placeholder
    // stays visible.
    for (const char *refused : { "empty", "tooLong" }) {
        SCOPED_TRACE(refused);
        QQuickItem *item = find(refused);
        EXPECT_FALSE(item->findChild<QQuickItem *>(QStringLiteral("qrImage"))->property("hasImage").toBool());
        EXPECT_TRUE(item->findChild<QQuickItem *>(QStringLiteral("qrPlaceholder"))->isVisible());
    }
    capture(QStringLiteral("codes"));

    // New content replaces the image.
    find("empty")->setProperty("content", QStringLiteral("lexo"));
    // Read straight after the property is set, so the image has to be renewed within that call and
    // not on a later frame.
    EXPECT_TRUE(find("empty")->findChild<QQuickItem *>(QStringLiteral("qrImage"))->property("hasImage").toBool());
}

TEST_F(LexoLogoQRCodeSkeletonTest, SkeletonFillsTheWidthAndSweepsUnlessMotionIsReduced)
{
    const QByteArray scene = R"(
import QtQuick
import Lexo.DesignSystem
Rectangle {
    color: LexoColor.surface
    Column {
        x: 20; y: 20; width: 300; spacing: 10
        SkeletonBar { objectName: "wide"; height: 14 }
        SkeletonBar { objectName: "narrow"; width: 180; height: 14 }
        SkeletonBar { objectName: "thick"; width: 120; height: 24 }
    }
})";
    show(scene, 360, 140);
    QQuickItem *wide = find("wide");
    // This bar sets no width of its own and takes the 300 of the column, while the other two keep
    // the widths they are given.
    EXPECT_EQ(wide->width(), 300);
    EXPECT_EQ(find("narrow")->width(), 180);
    const qreal start = wide->property("phase").toReal();
    // A fixed wait would depend on the speed of the machine, so the test polls until the phase has
    // moved by more than 0.2 in either direction.
    ASSERT_TRUE(test::waitFor([&] { return std::abs(wide->property("phase").toReal() - start) > 0.2; }));
    // Half-way through a cycle the band lies over the bar and lightens its middle.
    ASSERT_TRUE(test::waitFor([&] {
        const qreal phase = wide->property("phase").toReal();
        return phase > 0.05 && phase < 0.2;
    }));
    capture(QStringLiteral("shimmer"));
    // Sends the sweep back to its start. The animation goes on from there, so the pixels are
    // polled until a frame shows the band at x 90 with x 250 still darker by more than 3 grey
    // levels; y 7 is the middle of the 14 high bar.
    wide->setProperty("phase", 0.0);
    ASSERT_TRUE(test::waitFor([&] {
        const QImage bar = grab(wide);
        return qGray(bar.pixel(90, 7)) > qGray(bar.pixel(250, 7)) + 3;
    }));
}

// A bar inside a hidden part (a live turn's placeholder once the answer is there) must not sweep:
// its running animation would have the window draw frame after frame with nothing to show.
TEST_F(LexoLogoQRCodeSkeletonTest, AHiddenBarStandsStillAndSweepsOnceShown)
{
    show(R"(
import QtQuick
import Lexo.DesignSystem
Rectangle {
    color: LexoColor.surface
    Column {
        objectName: "placeholder"
        visible: false
        SkeletonBar { objectName: "bar"; width: 300; height: 14 }
    }
})",
        360, 60);
    QQuickItem *bar = find("bar");
    // Counts the bar's direct child objects whose running property is true. Children without such
    // a property yield an invalid variant, which converts to false and adds nothing.
    const auto runningAnimations = [bar] {
        int running = 0;
        const auto children = bar->children();
        for (const QObject *child : children)
            running += child->property("running").toBool() ? 1 : 0;
        return running;
    };
    EXPECT_EQ(runningAnimations(), 0);
    const qreal hiddenPhase = bar->property("phase").toReal();
    // Gives an animation the chance to move the phase between the two readings; reading twice in a
    // row would prove nothing.
    test::settle();
    EXPECT_EQ(bar->property("phase").toReal(), hiddenPhase);

    find("placeholder")->setVisible(true);
    // Running starts and stops with the visibility of the parent, in the same call, so neither
    // count needs a wait.
    EXPECT_EQ(runningAnimations(), 1);
    ASSERT_TRUE(test::waitFor([&] { return bar->property("phase").toReal() != hiddenPhase; }));
    find("placeholder")->setVisible(false);
    EXPECT_EQ(runningAnimations(), 0);
}

TEST_F(LexoLogoQRCodeSkeletonTest, NoShimmerUnderReducedMotion)
{
    // Set before the scene is loaded, so the bar is created with reduced motion already on and has
    // no sweep to break off.
    accessibility.setReduceMotion(true);
    show(R"(
import QtQuick
import Lexo.DesignSystem
Rectangle {
    color: LexoColor.surface
    SkeletonBar { objectName: "bar"; x: 20; y: 20; width: 300; height: 14 }
})",
        360, 60);
    QQuickItem *bar = find("bar");
    // Without motion the phase rests at 1, where the pixels below show no trace of the band.
    EXPECT_EQ(bar->property("phase").toReal(), 1);
    const QImage image = grab(bar);
    const QRgb first = image.pixel(10, 7);
    // Samples every fifth pixel along the middle row and keeps 10 away from both ends, so one
    // uniform colour means that no highlight is drawn.
    for (int x = 10; x < 290; x += 5)
        EXPECT_EQ(image.pixel(x, 7), first) << x;
    // Only the bar's own fill, surfaceContainerHigh.
    EXPECT_NEAR(qRed(first), 0xED, 2);
    EXPECT_NEAR(qGreen(first), 0xE7, 2);
    EXPECT_NEAR(qBlue(first), 0xDA, 2);
    capture(QStringLiteral("still"));
}

} // namespace
} // namespace lexo
