/*
 * One QML scene holding avatars, empty states and error views is loaded afresh for each test,
 * which then reads the parts by object name, compares grabbed pixels, and sends clicks and keys.
 * Actions are observed through integer counters on the scene's root, so a test can tell both that
 * the right one ran and that another did not. Tests may change properties of the scene freely,
 * because none of it is carried over to the next test.
 */
#include "DesignSystemQmlFixture.h"

#include "LexoDesignSystem/tokens/LexoIconProvider.h"

#include <QColor>
#include <QFont>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

class LexoStatusViewsTest : public test::DesignSystemQmlTest {
protected:
    // The base SetUp runs first, before the loader is used. Waiting for exposure matters because
    // tests grab the window and send it keys straight away.
    void SetUp() override
    {
        DesignSystemQmlTest::SetUp();
        root = loader.loadItem(testQml(QStringLiteral("StatusViews.qml")), {}, 800, 640);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    }
    // The item must exist in the scene, as the lookup goes straight through it; a missing part
    // inside it gives null. The search goes through all levels below the item, so nested parts are
    // found too.
    QQuickItem *part(const char *item, const char *name) const
    {
        return find(item)->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    // The two error styles have separately named retry buttons, so the name is chosen from the
    // view's current errorStyle: "panel" gives panelRetry, anything else bannerRetry.
    QQuickItem *retryOf(const char *view) const
    {
        return part(view, find(view)->property("errorStyle").toString() == u"panel" ? "panelRetry" : "bannerRetry");
    }
    // A name the root does not have reads as 0, so a misspelt counter would pass a check for 0.
    int counter(const char *name) const { return root->property(name).toInt(); }

    QQuickItem *root = nullptr;
};

TEST_F(LexoStatusViewsTest, AvatarsShowTheCatalogueImageCutRoundOrTheInitialOrThePersonIcon)
{
    QQuickItem *image = part("imageAvatar", "avatarImage");
    EXPECT_TRUE(image->property("hasImage").toBool());
    EXPECT_FALSE(part("imageAvatar", "avatarPlaceholder")->isVisible());
    const QImage shot = loader.window()->grabWindow();
    // The rectangle is in scene coordinates and is used directly as pixel positions in the grab.
    // For a 56 pixel circle the radius is 28, while the point (1, 1) lies about 38 from the
    // centre, so it must show the background.
    const QRectF rect = image->mapRectToScene(QRectF(0, 0, 56, 56));
    const QColor background(0xFC, 0xFA, 0xF4);
    EXPECT_EQ(shot.pixelColor(rect.topLeft().toPoint() + QPoint(1, 1)), background); // cut round
    EXPECT_NE(shot.pixelColor(rect.center().toPoint()), background);

    struct Case {
        const char *avatar;
        QString initial; // empty: the person icon
    };
    // Neither the blank avatar nor the one without text has a letter to show, so both fall back to
    // the icon. Exactly one of initial and icon is visible in each case.
    for (const Case &c : { Case { "unknownAvatar", u"L"_s }, Case { "initialAvatar", u"L"_s },
             Case { "chineseAvatar", u"王"_s }, Case { "blankAvatar", {} }, Case { "noTextAvatar", {} } }) {
        SCOPED_TRACE(c.avatar);
        EXPECT_FALSE(part(c.avatar, "avatarImage")->property("hasImage").toBool());
        EXPECT_TRUE(part(c.avatar, "avatarPlaceholder")->isVisible());
        EXPECT_EQ(part(c.avatar, "avatarPlaceholder")->property("color").value<QColor>(), QColor(0xB5, 0xC9, 0x98));
        QQuickItem *initial = part(c.avatar, "avatarInitial");
        QQuickItem *icon = part(c.avatar, "avatarIcon");
        EXPECT_EQ(initial->isVisible(), !c.initial.isEmpty());
        EXPECT_EQ(icon->isVisible(), c.initial.isEmpty());
        if (c.initial.isEmpty()) {
            EXPECT_EQ(icon->width(), 20);
        } else {
            EXPECT_EQ(initial->property("text").toString(), c.initial);
            EXPECT_EQ(initial->property("font").value<QFont>().pixelSize(), 17); // 0.42 × 40 = 16.8, rounded
            // The unrounded size stays available beside the font's whole pixel size.
            EXPECT_NEAR(part(c.avatar, "avatarImage")->property("initialPixelSize").toReal(), 16.8, 1e-9);
        }
    }
    capture(QStringLiteral("avatars"));
}

TEST_F(LexoStatusViewsTest, TheRoundCutFollowsTheAvatarSize)
{
    QQuickItem *avatar = find("imageAvatar");
    avatar->setProperty("size", 96);
    QQuickItem *image = part("imageAvatar", "avatarImage");
    ASSERT_EQ(image->width(), 96);
    // Grabs again until the new cut is drawn. At size 96 the radius is 48: the point (4, 4) is
    // about 62 from the centre and so outside, while 40 to the right is inside. A cut left at the
    // old radius of 28 would fail the second condition.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QImage shot = loader.window()->grabWindow();
        const QRectF rect = image->mapRectToScene(QRectF(0, 0, 96, 96));
        return shot.pixelColor(rect.topLeft().toPoint() + QPoint(4, 4)) == QColor(0xFC, 0xFA, 0xF4)
            && shot.pixelColor(rect.center().toPoint() + QPoint(40, 0)) != QColor(0xFC, 0xFA, 0xF4);
    }));
    // An ID without an image must drop the picture already shown and bring the placeholder back.
    avatar->setProperty("avatarID", u"bottts-99"_s);
    EXPECT_FALSE(image->property("hasImage").toBool());
    EXPECT_TRUE(part("imageAvatar", "avatarPlaceholder")->isVisible());
}

TEST_F(LexoStatusViewsTest, AnEmptyStateOfOnlyAVariantIsItsIconUnpaddedUnlessItFills)
{
    QQuickItem *onlyIcon = find("onlyIcon");
    EXPECT_TRUE(part("onlyIcon", "emptyStateIcon")->isVisible());
    EXPECT_EQ(part("onlyIcon", "emptyStateIcon")->width(), 32);
    for (const char *hidden : { "emptyStateLogo", "emptyStateTexts", "emptyStateCta", "emptyStateHint" })
        EXPECT_FALSE(part("onlyIcon", hidden)->isVisible()) << hidden;
    // The height equals the icon's 32, which leaves no room for padding or for spacing around the
    // hidden parts.
    EXPECT_EQ(onlyIcon->height(), 32);
    EXPECT_EQ(onlyIcon->width(), 380);

    QQuickItem *filled = find("filled");
    EXPECT_EQ(QSizeF(filled->width(), filled->height()), QSizeF(360, 200));
    QQuickItem *stack = part("filled", "emptyStateStack");
    // Filling brings the padding in: 40 on each side leaves 360 - 80 = 280 for the stack.
    EXPECT_EQ(stack->width(), 360 - 80);
    EXPECT_EQ(stack->x(), 40);

    // With a logo given, the logo takes the place of the icon.
    EXPECT_TRUE(part("full", "emptyStateLogo")->isVisible());
    EXPECT_EQ(part("full", "emptyStateLogo")->height(), 40);
    EXPECT_FALSE(part("full", "emptyStateIcon")->isVisible());
    EXPECT_EQ(part("full", "emptyStateCta")->property("size").toString(), u"sm");
    capture(QStringLiteral("emptyStates"));
    loader.click(part("full", "emptyStateCta"));
    EXPECT_EQ(counter("ctaRuns"), 1);
}

TEST_F(LexoStatusViewsTest, RetryShowsOnlyWithAnActionAndTakesTheStyleVariant)
{
    EXPECT_TRUE(retryOf("banner")->isVisible());
    EXPECT_EQ(retryOf("banner")->property("label").toString(), u"重试");
    EXPECT_EQ(retryOf("banner")->property("variant").toString(), u"secondary");
    EXPECT_EQ(retryOf("panel")->property("variant").toString(), u"primary");
    EXPECT_EQ(retryOf("panel")->property("systemImage").toString(), u"arrow.clockwise");
    // The button would report any name it was given, so the provider is asked whether it knows
    // this symbol.
    EXPECT_TRUE(LexoIconProvider::hasSymbol(u"arrow.clockwise"_s));
    EXPECT_FALSE(retryOf("bannerWithoutAction")->isVisible());
    EXPECT_TRUE(part("banner", "bannerSuggestion")->isVisible());
    EXPECT_FALSE(part("bannerWithoutAction", "bannerSuggestion")->isVisible());
    EXPECT_FALSE(part("panel", "panelSuggestion")->isVisible());
    capture(QStringLiteral("errors"));

    loader.click(retryOf("banner"));
    EXPECT_EQ(counter("bannerRetries"), 1);
    // Taking the action away while the view is shown must hide the button as well.
    root->setProperty("bannerOffersRetry", false);
    EXPECT_FALSE(retryOf("banner")->isVisible());
}

TEST_F(LexoStatusViewsTest, CtrlRRetriesOnceOnlyWithCommandRetry)
{
    // Both views offer a retry, but the shortcut may reach only the panel. After panelCommandRetry
    // is switched off, the same keys leave its count at 1.
    loader.key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(counter("panelRetries"), 1);
    EXPECT_EQ(counter("bannerRetries"), 0);
    root->setProperty("panelCommandRetry", false);
    loader.key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(counter("panelRetries"), 1);
}

TEST_F(LexoStatusViewsTest, RetryAndCallToActionAreReachedByTab)
{
    // Tab goes from the banner's retry to the call to action and then to the panel's retry,
    // passing over views without a visible button. Focus lands on the pressable inside each
    // button, and both Space and Return trigger it.
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(retryOf("banner")->findChild<QQuickItem *>(QStringLiteral("buttonPressable"))->hasActiveFocus());
    loader.key(Qt::Key_Space);
    EXPECT_EQ(counter("bannerRetries"), 1);
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(part("full", "buttonPressable")->hasActiveFocus());
    capture(QStringLiteral("ctaFocused"));
    loader.key(Qt::Key_Return);
    EXPECT_EQ(counter("ctaRuns"), 1);
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(retryOf("panel")->findChild<QQuickItem *>(QStringLiteral("buttonPressable"))->hasActiveFocus());
    loader.key(Qt::Key_Return);
    EXPECT_EQ(counter("panelRetries"), 1);
}

} // namespace
} // namespace lexo
