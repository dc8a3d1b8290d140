/*
 * Checks how a pressable item looks and counts clicks: its opacity drops to 0.7 on press and
 * returns on release, hover and focus are tracked, and keys press it as the mouse does. Each test
 * calls load, which sets root and pressable; centre depends on the latter. Results are read back
 * from the pressable's own properties and from counters on the scene's root, such as clicks and
 * hoverWrites. Opacity is read straight after an event where the change must be immediate, and
 * polled where a fade runs.
 */
#include "DesignSystemQmlFixture.h"

#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QKeyEvent>

namespace lexo {
namespace {

class LexoPressableTest : public test::DesignSystemQmlTest {
protected:
    void load()
    {
        root = loader.loadItem(testQml(QStringLiteral("Pressable.qml")), {}, 300, 200);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        pressable = find("pressable");
        ASSERT_NE(pressable, nullptr);
    }
    // A fixed point in the pressable's own coordinates, mapped to the scene because the mouse
    // events are sent to the window.
    QPoint centre() const { return pressable->mapToScene(QPointF(60, 20)).toPoint(); }

    QQuickItem *root = nullptr;
    QQuickItem *pressable = nullptr;
};

TEST_F(LexoPressableTest, APressDimsAtOnceAndTheReleaseFadesBackOverATenthOfASecond)
{
    load();
    QTest::mousePress(loader.window(), Qt::LeftButton, {}, centre());
    EXPECT_DOUBLE_EQ(pressable->opacity(), 0.7);

    QElapsedTimer fade;
    QTest::mouseRelease(loader.window(), Qt::LeftButton, {}, centre());
    // Started after the release has been delivered, so it can read slightly less than the fade's
    // own length. The bound of 80 ms below leaves room for that under a tenth of a second.
    fade.start();
    EXPECT_LT(pressable->opacity(), 1.0); // not back at once
    ASSERT_TRUE(test::waitFor([&] { return pressable->opacity() == 1.0; }, 2000));
    EXPECT_GE(fade.elapsed(), 80);
    EXPECT_EQ(root->property("clicks").toInt(), 1);
}

TEST_F(LexoPressableTest, WithReducedMotionTheReleaseIsImmediate)
{
    // Set before the scene is loaded, so the pressable is created with reduced motion already in
    // force.
    accessibility.setReduceMotion(true);
    load();
    QTest::mousePress(loader.window(), Qt::LeftButton, {}, centre());
    EXPECT_DOUBLE_EQ(pressable->opacity(), 0.7);
    QTest::mouseRelease(loader.window(), Qt::LeftButton, {}, centre());
    EXPECT_DOUBLE_EQ(pressable->opacity(), 1.0);
}

TEST_F(LexoPressableTest, MovingInsideWritesHoverOnce)
{
    load();
    QTest::mouseMove(loader.window(), QPoint(5, 5));
    // Seven moves, at x = 5, 20 and so on up to 95 in the pressable's coordinates. Only the first
    // one enters it, so the other six must not write hovered again.
    for (int x = 45; x < 150; x += 15)
        QTest::mouseMove(loader.window(), pressable->mapToScene(QPointF(x - 40, 20)).toPoint());
    EXPECT_TRUE(pressable->property("hovered").toBool());
    EXPECT_EQ(root->property("hoverWrites").toInt(), 1);
    QTest::mouseMove(loader.window(), QPoint(280, 180));
    EXPECT_FALSE(pressable->property("hovered").toBool());
    // The second write is the one for leaving.
    EXPECT_EQ(root->property("hoverWrites").toInt(), 2);
}

TEST_F(LexoPressableTest, TheKeyboardReachesAndPressesEnabledPressablesOnly)
{
    load();
    QQuickItem *second = find("secondPressable");
    ASSERT_NE(second, nullptr);
    // Its size is its content's, the focus ring not counted.
    EXPECT_GT(second->width(), 20);
    EXPECT_LT(second->width(), 60);

    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(pressable->hasActiveFocus());
    EXPECT_TRUE(pressable->findChild<QQuickItem *>(QStringLiteral("focusRing"))->isVisible());
    capture(QStringLiteral("focused"));

    // Space dims while held and clicks on release, once, however long it is held.
    QTest::keyPress(loader.window(), Qt::Key_Space);
    EXPECT_DOUBLE_EQ(pressable->opacity(), 0.7);
    // The last argument marks the event as an auto-repeat, as a held key produces. It is built by
    // hand and sent directly, and sendEvent returns after delivery, so the event can live on the
    // stack.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QCoreApplication::sendEvent(loader.window(), &repeat);
    EXPECT_EQ(root->property("clicks").toInt(), 0);
    QTest::keyRelease(loader.window(), Qt::Key_Space);
    EXPECT_EQ(root->property("clicks").toInt(), 1);
    loader.key(Qt::Key_Return);
    loader.key(Qt::Key_Enter);
    // One click from Space, one from Return and one from Enter.
    EXPECT_EQ(root->property("clicks").toInt(), 3);

    // The disabled one is passed over; the focus ring follows.
    loader.key(Qt::Key_Tab);
    EXPECT_FALSE(find("disabledPressable")->hasActiveFocus());
    ASSERT_TRUE(second->hasActiveFocus());
    EXPECT_FALSE(pressable->findChild<QQuickItem *>(QStringLiteral("focusRing"))->isVisible());
    loader.key(Qt::Key_Space);
    EXPECT_EQ(root->property("secondClicks").toInt(), 1);
    // Other keys pass on.
    loader.key(Qt::Key_A);
    EXPECT_EQ(root->property("secondClicks").toInt(), 1);
}

// The ring and the fade are made when first needed, once: a pressable never focused or pressed
// holds neither, and focusing or pressing again reuses them.
TEST_F(LexoPressableTest, TheFocusRingAndTheReleaseFadeAreMadeOnFirstUseAndKept)
{
    load();
    // Both lambdas search the children anew on each call, so they see objects made since the last
    // one.
    const auto rings = [&] { return pressable->findChildren<QQuickItem *>(QStringLiteral("focusRing")); };
    const auto fades = [&] {
        QList<QObject *> found;
        // The animation is recognised by its class name because its C++ type is private to Qt.
        for (QObject *child : pressable->findChildren<QObject *>())
            if (child->inherits("QQuickNumberAnimation"))
                found.append(child);
        return found;
    };
    EXPECT_TRUE(rings().isEmpty());
    EXPECT_TRUE(fades().isEmpty());

    loader.key(Qt::Key_Tab);
    // The first round makes the ring and the fade; the second must still find exactly one of each,
    // which shows they are reused.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(pressable->hasActiveFocus());
        ASSERT_EQ(rings().size(), 1);
        EXPECT_TRUE(rings().first()->isVisible());
        // It stands 3 outside the pressable on every side.
        EXPECT_EQ(rings().first()->mapRectToItem(
                      pressable, QRectF(0, 0, rings().first()->width(), rings().first()->height())),
            QRectF(-3, -3, pressable->width() + 6, pressable->height() + 6));

        QTest::mousePress(loader.window(), Qt::LeftButton, {}, centre());
        QTest::mouseRelease(loader.window(), Qt::LeftButton, {}, centre());
        // Counted before the fade has run out, and again in the second round, when a new animation
        // would raise it to 2.
        EXPECT_EQ(fades().size(), 1);
        ASSERT_TRUE(test::waitFor([&] { return pressable->opacity() == 1.0; }, 2000));

        // Away and back round the focus chain.
        loader.key(Qt::Key_Tab);
        EXPECT_FALSE(rings().first()->isVisible());
        // The disabled pressable is skipped, so the second Tab wraps round to the first pressable,
        // as the next round expects.
        loader.key(Qt::Key_Tab);
    }
    EXPECT_EQ(root->property("clicks").toInt(), 2);
}

} // namespace
} // namespace lexo
