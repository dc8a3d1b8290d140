/*
 * Checks the animation values handed out by a motion object, how they vanish while the
 * accessibility setting asks for reduced motion, and how QML reaches that object. A fake settings
 * object stands behind each test, and switching it changes the motion at once, with one changed
 * signal per switch. The last test installs the object as the QML singleton and lets an engine
 * come and go around it, to prove that the engine reads it but does not own it.
 */
#include "LexoDesignSystem/tokens/LexoMotion.h"

#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "support/FakeAccessibilitySettings.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Curve = LexoAnimation::Curve;

TEST(LexoMotion, ValuesWhileMotionIsAllowed)
{
    test::FakeAccessibilitySettings settings;
    LexoMotion motion(settings);
    struct Case {
        const char *name;
        std::optional<LexoAnimation> animation;
        // Written as duration in seconds, curve, the four control values of the curve, then two
        // flags. The plain animations have both flags off, the shimmer sets the first and the
        // pulse sets both.
        LexoAnimation expected;
    };
    const Case cases[] = {
        { "instant", motion.instant(), { 0.1, Curve::cubic, 0.2, 0, 0, 1, false, false } },
        { "quick", motion.quick(), { 0.15, Curve::cubic, 0.2, 0, 0, 1, false, false } },
        { "standard", motion.standard(), { 0.2, Curve::cubic, 0.2, 0, 0, 1, false, false } },
        { "enter", motion.enter(), { 0.25, Curve::cubic, 0, 0, 0, 1, false, false } },
        { "exit", motion.exit(), { 0.2, Curve::cubic, 0.3, 0, 1, 1, false, false } },
        { "ambient", motion.ambient(), { 1.2, Curve::cubic, 0.2, 0, 0, 1, false, false } },
        { "shimmer", motion.shimmerLoop(), { 1.1, Curve::linear, 0, 0, 1, 1, true, false } },
        { "pulse", motion.pulseLoop(), { 0.65, Curve::easeInOut, 0, 0, 1, 1, true, true } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Stops before the optional is read, since an empty one has no value to compare.
        ASSERT_TRUE(c.animation.has_value());
        EXPECT_DOUBLE_EQ(c.animation->duration, c.expected.duration);
        EXPECT_EQ(*c.animation, c.expected);
    }
    // The list is the two control points followed by the end point 1, 1, the form QML takes for a
    // Bézier easing curve.
    EXPECT_EQ(motion.instant()->bezierCurve(), (QList<double> { 0.2, 0, 0, 1, 1, 1 }));
    // Durations are kept in seconds, and this converts them: 0.1 becomes 100.
    EXPECT_EQ(motion.instant()->durationMs(), 100);
}

TEST(LexoMotion, ReducedMotionRemovesEveryAnimationLive)
{
    test::FakeAccessibilitySettings settings;
    LexoMotion motion(settings);
    int changes = 0;
    QObject::connect(&motion, &LexoMotion::changed, [&changes] { ++changes; });

    settings.setReduceMotion(true);
    EXPECT_EQ(changes, 1);
    for (const auto &animation : { motion.instant(), motion.quick(), motion.standard(), motion.enter(), motion.exit(),
             motion.ambient(), motion.shimmerLoop(), motion.pulseLoop() })
        EXPECT_FALSE(animation.has_value());
    // To QML the missing animation is a real null and not undefined, so the property has to hold a
    // null pointer variant.
    EXPECT_TRUE(motion.property("instant").metaType() == QMetaType::fromType<std::nullptr_t>());

    settings.setReduceMotion(false);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(motion.standard().has_value());
    // Static, so the duration can be had without a motion object and does not depend on the
    // setting.
    EXPECT_EQ(LexoMotion::pulseDuration(), 0.65);
}

// The root's motion is the one every engine reads, live, and no engine takes it over.
TEST(LexoMotion, QmlReadsTheInstalledObjectAndNeverOwnsIt)
{
    test::FakeAccessibilitySettings settings;
    LexoMotion motion(settings);
    // Installed before the engine exists, so that the engine's first access to the singleton
    // already finds this object.
    SingletonInstallation<LexoMotion> motionInstalled { motion };
    // Becomes null when the object is destroyed, which makes a deletion by the engine visible
    // after the inner block.
    const QPointer<LexoMotion> alive(&motion);
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Lexo.DesignSystem\nQtObject { readonly property bool reduced: "
                          "LexoMotion.reduceMotion }\n",
            QUrl());
        const std::unique_ptr<QObject> reader(component.create());
        ASSERT_NE(reader, nullptr) << component.errorString().toStdString();
        EXPECT_EQ(LexoMotion::create(&engine, &engine), &motion);
        EXPECT_EQ(QQmlEngine::objectOwnership(&motion), QQmlEngine::CppOwnership);
        EXPECT_FALSE(reader->property("reduced").toBool());
        // The binding in the reader has to follow the change by itself, as nothing is evaluated
        // again by hand.
        settings.setReduceMotion(true);
        EXPECT_TRUE(reader->property("reduced").toBool());
    }
    // The engine is gone at this point. Had it owned the object, its destructor would have deleted
    // it, and as the object lives on the stack that would be an invalid delete.
    EXPECT_FALSE(alive.isNull()) << "the engine took the root's motion with it";
}

} // namespace
} // namespace lexo
