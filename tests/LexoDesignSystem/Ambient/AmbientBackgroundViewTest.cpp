#include "LexoDesignSystem/Ambient/AmbientBackgroundState.h"
#include "LexoDesignSystem/Ambient/AmbientPolicy.h"
#include "LexoDesignSystem/Ambient/AmbientResponder.h"
#include "LexoDesignSystem/Ambient/AmbientTimeline.h"
#include "LexoDesignSystem/Ambient/RainBackdropBake.h"
#include "LexoDesignSystem/Ambient/RainBackdropImage.h"
#include "LexoDesignSystem/Ambient/RainStillFrame.h"
#include "LexoPlatform/DesktopSystemSignals.h"

#include "LexoDesignSystem/Ambient/FakeSystemSignals.h"
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "support/Settle.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

namespace lexo {
namespace {

const QUrl viewUrl(QStringLiteral("qrc:/Lexo/DesignSystem/Ambient/AmbientBackgroundView.qml"));

// Every object of type T in the loader's window: the item tree and the objects the items hold.
template <typename T> QList<T *> all(const test::QmlLoader &loader)
{
    QList<T *> found;
    QSet<QObject *> seen;
    const std::function<void(QObject *)> visit = [&](QObject *object) {
        if (seen.contains(object))
            return;
        seen.insert(object);
        if (auto *match = qobject_cast<T *>(object))
            found.append(match);
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems())
                visit(child);
        }
        for (QObject *child : object->children())
            visit(child);
    };
    if (loader.window())
        visit(loader.window()->contentItem());
    return found;
}

// The share of pixels (every second one each way) whose channels differ by more than `tolerance` in sum.
double ambientDifferingShare(const QImage &a, const QImage &b, int tolerance = 6)
{
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    int total = 0;
    for (int y = 0; y < std::min(first.height(), second.height()); y += 2) {
        for (int x = 0; x < std::min(first.width(), second.width()); x += 2) {
            const QRgb p = first.pixel(x, y), q = second.pixel(x, y);
            count += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                    > tolerance
                ? 1
                : 0;
            ++total;
        }
    }
    return total > 0 ? double(count) / total : 0.0;
}

class AmbientBackgroundViewTest : public test::DesignSystemQmlTest {
protected:
    QQuickItem *loadView(const QString &style, bool engaged = false, int width = 480, int height = 320)
    {
        QQuickItem *view = loader.loadItem(
            viewUrl, { { QStringLiteral("style"), style }, { QStringLiteral("engaged"), engaged } }, width, height);
        if (view) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        }
        return view;
    }
    [[nodiscard]] AmbientBackgroundState *state(QQuickItem *view) const
    {
        return view->property("ambient").value<AmbientBackgroundState *>();
    }
    [[nodiscard]] AmbientTimeline *timeline() const
    {
        const auto timelines = all<AmbientTimeline>(loader);
        return timelines.isEmpty() ? nullptr : timelines.first();
    }
    [[nodiscard]] QQuickItem *layerItem() const
    {
        auto *layer = loader.find<QQuickItem>(QStringLiteral("ambientLayer"));
        return layer && layer->property("active").toBool() ? layer : nullptr;
    }
    [[nodiscard]] QImage frame() const { return loader.window()->grabWindow(); }

    test::FakeSystemSignals system;
    AmbientPolicy policy { system, accessibility };
    SingletonInstallation<AmbientPolicy> policyInstalled { policy };
};

// Offscreen the scene graph renders in software: no shader runs, so the rain shows its backdrop
// and the breath the plain surface, without a warning.
TEST_F(AmbientBackgroundViewTest, WithoutShadersRainShowsItsBackdropAndBreathTheSurface)
{
    if (QGuiApplication::platformName() != u"offscreen")
        GTEST_SKIP() << "the software fallback is checked on the offscreen platform";
    struct Case {
        QString style;
        bool underlay;
    };
    for (const Case &c : { Case { QStringLiteral("rain"), true }, Case { QStringLiteral("breath"), false },
             Case { QStringLiteral("solid"), false }, Case { QStringLiteral("unknown"), true } }) {
        test::QmlLoader fresh;
        QQuickItem *view = fresh.loadItem(viewUrl, { { QStringLiteral("style"), c.style } }, 300, 200);
        ASSERT_NE(view, nullptr);
        const auto *underlay = fresh.find<QQuickItem>(QStringLiteral("ambientUnderlay"));
        ASSERT_NE(underlay, nullptr);
        EXPECT_EQ(underlay->property("active").toBool(), c.underlay) << c.style.toStdString();
        const auto *layer = fresh.find<QQuickItem>(QStringLiteral("ambientLayer"));
        EXPECT_FALSE(layer->property("active").toBool()) << c.style.toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.window()));
        const QImage image = fresh.window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        // The backdrop's warm gradient is darker at the bottom than the plain surface colour.
        EXPECT_EQ(image.pixelColor(150, 195) != image.pixelColor(150, 2), c.underlay) << c.style.toStdString();
        // The underlay's blurred bake arrives and lies over its plain drawing.
        ASSERT_TRUE(test::waitFor([&] {
            const auto images = all<RainBackdropImage>(fresh);
            return std::all_of(images.begin(), images.end(), [](const RainBackdropImage *i) { return i->baked(); });
        })) << c.style.toStdString();
        fresh.capture(QStringLiteral("software-") + c.style);
    }
}

// No shader runs on the software scene graph: the rain's still frame is drawn on the processor, drops
// and all, and the window shows exactly that frame once it is ready.
TEST_F(AmbientBackgroundViewTest, WithoutShadersTheRainShowsItsStillFrameWithItsDrops)
{
    if (QGuiApplication::platformName() != u"offscreen")
        GTEST_SKIP() << "the software fallback is checked on the offscreen platform";
    QQuickItem *view = loadView(QStringLiteral("rain"), false, 481, 321);
    ASSERT_NE(view, nullptr);
    auto *bake = find<RainBackdropImage>("underlayBake");
    ASSERT_NE(bake, nullptr);
    EXPECT_TRUE(bake->drops());
    ASSERT_TRUE(test::waitFor([&] { return bake->baked(); }));
    test::settle();
    const QImage shown = frame().convertToFormat(QImage::Format_RGB32);
    const QSizeF points = view->size();
    const double ratio = loader.window()->effectiveDevicePixelRatio();
    const std::optional<QImage> backdrop = bakeRainBackdrop(points, ratio);
    ASSERT_TRUE(backdrop.has_value());
    const QImage still = renderRainStillFrame(*backdrop, points, ratio);
    ASSERT_EQ(still.size(), shown.size());
    EXPECT_LT(ambientDifferingShare(shown, still, 3), 0.001) << "the window shows the still frame as drawn";
    QImage plain = backdrop->scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GT(ambientDifferingShare(shown, plain), 0.02) << "drops cover more than 2 % of the pane";
    capture(QStringLiteral("software-rain-still"));

    // The bake is opaque: the scene graph draws nothing of what lies under it.
    EXPECT_TRUE(bake->opaquePainting());

    // The item keeps one copy, in its texture; a repaint asked for later gets the still frame drawn
    // anew rather than an empty texture, and meanwhile the plain backdrop stands in (an opaque
    // texture left empty would show a black hole).
    test::settle();
    bake->update();
    const QImage meanwhile = frame().convertToFormat(QImage::Format_RGB32);
    int darkest = 255;
    for (int y = 0; y < meanwhile.height(); y += 4) {
        for (int x = 0; x < meanwhile.width(); x += 4)
            darkest = std::min(darkest, meanwhile.pixelColor(x, y).lightness());
    }
    EXPECT_GT(darkest, 150) << "the backdrop's darkest colours are light";
    EXPECT_TRUE(test::waitFor([&] {
        test::settle();
        return ambientDifferingShare(frame(), still, 3) < 0.001;
    }));
}

// A view away from the window's corner, beside a panel drawn before it: once the still frame lands,
// its bands lie over the view alone, and the panel still shows.
TEST_F(AmbientBackgroundViewTest, TheStillFrameLiesOverItsViewAloneAwayFromTheWindowsCorner)
{
    if (QGuiApplication::platformName() != u"offscreen")
        GTEST_SKIP() << "the software fallback is checked on the offscreen platform";
    QQuickItem *scene = loader.loadItemText(QByteArrayLiteral(R"(import QtQuick
import Lexo.DesignSystem.Ambient
Item {
    width: 480
    height: 320
    Rectangle {
        objectName: "panel"
        width: 120
        height: 320
        color: "#204060"
    }
    AmbientBackgroundView {
        objectName: "view"
        x: 120
        y: 40
        width: 360
        height: 280
        style: "rain"
    }
})"),
        {}, 480, 320);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    auto *bake = find<RainBackdropImage>("underlayBake");
    ASSERT_NE(bake, nullptr);
    ASSERT_TRUE(bake->drops());
    ASSERT_TRUE(test::waitFor([&] { return bake->baked(); }));
    test::settle();
    const double ratio = loader.window()->effectiveDevicePixelRatio();
    const QSizeF points(360, 280);
    const std::optional<QImage> backdrop = bakeRainBackdrop(points, ratio);
    ASSERT_TRUE(backdrop.has_value());
    const QImage still = renderRainStillFrame(*backdrop, points, ratio);
    const QImage shown = frame().convertToFormat(QImage::Format_RGB32);
    const QRect viewPixels(int(120 * ratio), int(40 * ratio), still.width(), still.height());
    EXPECT_LT(ambientDifferingShare(shown.copy(viewPixels), still, 3), 0.001) << "the still frame over the view";
    for (const QPoint point : { QPoint(10, 10), QPoint(60, 200), QPoint(110, 310) })
        EXPECT_EQ(shown.pixelColor(point * ratio), QColor(0x20, 0x40, 0x60)) << point.x() << "," << point.y();
    EXPECT_NE(shown.pixelColor(QPoint(300, 20) * ratio), shown.pixelColor(QPoint(300, 200) * ratio))
        << "above the view the window's plain colour, not the still frame";
    capture(QStringLiteral("software-rain-still-beside-panel"));
}

// The still frame is shown in bands. Resized, the frame drawn for the old size is stretched over the
// new one (no band left short, no gap) until the frame drawn for the new size lands and shows as drawn.
TEST_F(AmbientBackgroundViewTest, ResizedTheStillFrameStretchesUntilItsOwnLands)
{
    if (QGuiApplication::platformName() != u"offscreen")
        GTEST_SKIP() << "the software fallback is checked on the offscreen platform";
    const QSize before(481, 321);
    const QSize after(640, 430);
    QQuickItem *view = loadView(QStringLiteral("rain"), false, before.width(), before.height());
    ASSERT_NE(view, nullptr);
    auto *bake = find<RainBackdropImage>("underlayBake");
    ASSERT_NE(bake, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return bake->baked(); }));
    test::settle();
    const double ratio = loader.window()->effectiveDevicePixelRatio();
    const auto stillFor = [ratio](QSize points) {
        const std::optional<QImage> backdrop = bakeRainBackdrop(QSizeF(points), ratio);
        return backdrop ? renderRainStillFrame(*backdrop, QSizeF(points), ratio) : QImage();
    };
    const QImage old = stillFor(before);
    ASSERT_FALSE(old.isNull());
    ASSERT_LT(ambientDifferingShare(frame(), old, 3), 0.001);

    loader.window()->resize(after);
    view->setSize(QSizeF(after));
    const QImage stretched = frame().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(stretched.size(), after * ratio);
    const QImage expected = old.scaled(stretched.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(ambientDifferingShare(stretched, expected, 24), 0.02) << "the old frame, stretched over the new size";

    const QImage current = stillFor(after);
    ASSERT_FALSE(current.isNull());
    EXPECT_TRUE(test::waitFor([&] {
        test::settle();
        return ambientDifferingShare(frame(), current, 3) < 0.001;
    })) << "the frame drawn for the new size, as drawn";
}

TEST_F(AmbientBackgroundViewTest, IncreaseContrastDrawsOnlyTheSurface)
{
    accessibility.setIncreaseContrast(true);
    QQuickItem *view = loadView(QStringLiteral("rain"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(state(view)->effectiveStyle(), AmbientBackgroundState::Style::solid);
    EXPECT_FALSE(find<QQuickItem>("ambientUnderlay")->property("active").toBool());
    EXPECT_EQ(layerItem(), nullptr);
    const QImage image = frame();
    EXPECT_EQ(image.pixelColor(10, 10), image.pixelColor(470, 310)) << "one plain colour";
}

TEST_F(AmbientBackgroundViewTest, TakesNoInputSoClicksReachWhatLiesBehind)
{
    QQuickItem *view = loadView(QStringLiteral("breath"));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isEnabled());
    const auto children = view->findChildren<QQuickItem *>();
    for (const QQuickItem *child : children)
        EXPECT_EQ(child->acceptedMouseButtons(), Qt::NoButton) << child->metaObject()->className();
}

TEST_F(AmbientBackgroundViewTest, ADrillInPageLiesOnTheBackgroundAndGetsTheClicks)
{
    QQuickItem *page = loader.loadItemText(QByteArrayLiteral(R"(pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem.Ambient
DrillInAmbientBackground {
    id: page
    style: "rain"
    property int clicks: 0
    Rectangle {
        objectName: "pageCard"
        x: 20; y: 120; width: 120; height: 60
        color: "#204060"
        MouseArea { anchors.fill: parent; onClicked: page.clicks++ }
    }
})"),
        {}, 300, 200);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    auto *background = page->property("background").value<QQuickItem *>();
    ASSERT_NE(background, nullptr);
    const AmbientBackgroundState *ambient = state(background);
    EXPECT_EQ(ambient->effectiveStyle(), AmbientBackgroundState::Style::rain);
    EXPECT_FALSE(ambient->engaged());
    EXPECT_EQ(ambient->responder(), nullptr);
    EXPECT_TRUE(find<QQuickItem>("ambientUnderlay")->property("active").toBool());

    loader.click(find<QQuickItem>("pageCard"));
    EXPECT_EQ(page->property("clicks").toInt(), 1);
    const QImage image = frame();
    EXPECT_EQ(image.pixelColor(80, 150), QColor(QStringLiteral("#204060"))) << "the page is drawn above";
    EXPECT_NE(image.pixelColor(200, 150), QColor(QStringLiteral("#204060")));
}

TEST_F(AmbientBackgroundViewTest, ReduceMotionFreezesTheLayer)
{
    accessibility.setReduceMotion(true);
    QQuickItem *view = loadView(QStringLiteral("rain"), true);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(state(view)->frozen());
    EXPECT_TRUE(state(view)->paused());
}

// The rest needs shaders: run under Xvfb (xcb on Mesa's software GL), label "xvfb".
class AmbientShaderTest : public AmbientBackgroundViewTest {
protected:
    void SetUp() override
    {
        AmbientBackgroundViewTest::SetUp();
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "shader layers are checked under Xvfb";
    }
    // Waits for `count` more ticks of the timeline.
    bool ticks(int count = 1)
    {
        AmbientTimeline *line = timeline();
        if (!line)
            return false;
        const int target = line->tickCount() + count;
        return test::waitFor([&] { return line->tickCount() >= target; }, 5000);
    }
    // A new frame differs from `first` within a few seconds of ticks.
    bool movesFrom(const QImage &first)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 6000) {
            if (!ticks())
                return false;
            if (frame() != first)
                return true;
        }
        return false;
    }
    static int differingPixels(const QImage &a, const QImage &b)
    {
        int count = 0;
        for (int y = 0; y < a.height(); y += 2) {
            for (int x = 0; x < a.width(); x += 2) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 6)
                    ++count;
            }
        }
        return count;
    }
};

TEST_F(AmbientShaderTest, RainFallsFromTickToTickXcb)
{
    ASSERT_NE(loadView(QStringLiteral("rain")), nullptr);
    ASSERT_NE(layerItem(), nullptr);
    ASSERT_TRUE(ticks());
    EXPECT_TRUE(movesFrom(frame()));
    auto *host = find<RainBackdropImage>("rainHost");
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return host->baked(); }));
    ASSERT_TRUE(ticks());
    capture(QStringLiteral("rain"));
}

TEST_F(AmbientShaderTest, BreathDriftsFromTickToTickXcb)
{
    ASSERT_NE(loadView(QStringLiteral("breath")), nullptr);
    ASSERT_NE(layerItem(), nullptr);
    ASSERT_TRUE(ticks());
    EXPECT_TRUE(movesFrom(frame()));
    capture(QStringLiteral("breath"));
}

TEST_F(AmbientShaderTest, SolidIsThePlainSurfaceXcb)
{
    ASSERT_NE(loadView(QStringLiteral("solid")), nullptr);
    EXPECT_EQ(layerItem(), nullptr);
    EXPECT_EQ(timeline(), nullptr);
    capture(QStringLiteral("solid"));
}

TEST_F(AmbientShaderTest, APausedLayerKeepsItsLastFrameXcb)
{
    for (const QString &style : { QStringLiteral("rain"), QStringLiteral("breath") }) {
        test::QmlLoader fresh;
        QQuickItem *view = fresh.loadItem(viewUrl, { { QStringLiteral("style"), style } }, 480, 320);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.window()));
        auto *line = all<AmbientTimeline>(fresh).value(0);
        ASSERT_NE(line, nullptr);
        // The rain's backdrop bake lands once and changes the picture: let it land first.
        const auto backdrops = all<RainBackdropImage>(fresh);
        ASSERT_TRUE(test::waitFor([&] {
            return std::all_of(
                backdrops.begin(), backdrops.end(), [](const RainBackdropImage *b) { return b->baked(); });
        }));
        system.setInactive(true);
        EXPECT_FALSE(line->running()) << style.toStdString();
        const int ticksWhenPaused = line->tickCount();
        const QImage still = fresh.window()->grabWindow();
        // Whatever the window still has queued runs; the layer's frame stays.
        test::settle();
        EXPECT_EQ(line->tickCount(), ticksWhenPaused);
        EXPECT_EQ(fresh.window()->grabWindow(), still) << style.toStdString();
        system.setInactive(false);
        EXPECT_TRUE(line->running());
    }
}

TEST_F(AmbientShaderTest, AFrozenRainIsOneStillFrameXcb)
{
    accessibility.setReduceMotion(true);
    ASSERT_NE(loadView(QStringLiteral("rain")), nullptr);
    ASSERT_NE(layerItem(), nullptr);
    AmbientTimeline *line = timeline();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->running());
    EXPECT_EQ(line->property("still").toDouble(), 1.0);
    EXPECT_EQ(line->property("time").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(line->property("intensity").toDouble(), 0.4688057265836211);
    capture(QStringLiteral("rain-still"));
}

// The still frame drawn on the processor for the software scene graph is the shader's still frame.
TEST_F(AmbientShaderTest, TheProcessorsStillFrameIsTheShadersStillFrameXcb)
{
    accessibility.setReduceMotion(true);
    QQuickItem *view = loadView(QStringLiteral("rain"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(layerItem(), nullptr);
    auto *host = find<RainBackdropImage>("rainHost");
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(find<RainBackdropImage>("underlayBake")->drops()) << "the shader draws the drops here";
    ASSERT_TRUE(test::waitFor([&] { return host->baked(); }));
    // The still layer is drawn once: show it again over the bake that has arrived.
    QImage shader;
    ASSERT_TRUE(test::waitFor([&] {
        view->setVisible(false);
        test::settle();
        view->setVisible(true);
        test::settle();
        shader = frame();
        return ambientDifferingShare(shader, frame(), 0) == 0.0;
    }));
    const double ratio = loader.window()->effectiveDevicePixelRatio();
    const std::optional<QImage> backdrop = bakeRainBackdrop(view->size(), ratio);
    ASSERT_TRUE(backdrop.has_value());
    const QImage still = renderRainStillFrame(*backdrop, view->size(), ratio);
    const QImage plain = backdrop->scaled(shader.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double fromStill = ambientDifferingShare(shader, still);
    const double fromPlain = ambientDifferingShare(shader, plain);
    EXPECT_GT(fromPlain, 0.02);
    EXPECT_LT(fromStill, fromPlain / 5) << "still " << fromStill << ", plain " << fromPlain;
    capture(QStringLiteral("rain-still-shader"));
}

TEST_F(AmbientShaderTest, RainDiffersFromItsBareBackdropXcb)
{
    ASSERT_NE(loadView(QStringLiteral("rain")), nullptr);
    auto *host = find<RainBackdropImage>("rainHost");
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return host->baked(); }));
    ASSERT_TRUE(ticks(2));
    const QImage rain = frame();
    find<QQuickItem>("rainSurface")->setVisible(false);
    host->setVisible(true);
    host->setZ(10);
    QImage bare;
    ASSERT_TRUE(test::waitFor([&] {
        bare = frame();
        return bare != rain;
    }));
    const int differing = differingPixels(rain, bare);
    EXPECT_GT(differing, rain.width() * rain.height() / 4 / 50) << "drops cover more than 2 % of the pane";
}

TEST_F(AmbientShaderTest, TickRatesStayWithinTheirCapsXcb)
{
    struct Case {
        QString style;
        bool lowPower;
        double perSecond;
    };
    const Case cases[] = {
        { QStringLiteral("rain"), false, 24 },
        { QStringLiteral("rain"), true, 8 },
        { QStringLiteral("breath"), false, 12 },
        { QStringLiteral("breath"), true, 4 },
    };
    for (const Case &c : cases) {
        system.setLowPower(c.lowPower);
        test::QmlLoader fresh;
        // Timed from before the timeline exists: its timer never fires ahead of its schedule, even
        // when a late tick is followed by a quick one.
        QElapsedTimer elapsed;
        elapsed.start();
        ASSERT_NE(fresh.loadItem(viewUrl, { { QStringLiteral("style"), c.style } }, 240, 160), nullptr);
        auto *line = all<AmbientTimeline>(fresh).value(0);
        ASSERT_NE(line, nullptr);
        const int start = line->tickCount();
        // About one second of ticks.
        const int wanted = int(c.perSecond);
        ASSERT_TRUE(test::waitFor([&] { return line->tickCount() >= start + wanted; }, 10000));
        const double rate = (line->tickCount() - start) * 1000.0 / double(elapsed.elapsed());
        EXPECT_LE(rate, c.perSecond) << c.style.toStdString() << " low power " << c.lowPower;
        EXPECT_GE(rate, c.perSecond * 0.3) << c.style.toStdString() << " low power " << c.lowPower;
    }
}

// Frames arrive in real time: a window that stopped drawing is watched for this long, twelve rain
// frame intervals.
constexpr int ambientQuietSpanMs = 500;

// Counts the frames `window` puts on screen while `spanMs` runs. The frame signal comes from the
// render thread: counted there, atomically.
int framesDuring(QQuickWindow &window, int spanMs)
{
    // Shared: a frame the render thread is counting as the span ends still has its counter.
    const auto frames = std::make_shared<std::atomic<int>>(0);
    const QMetaObject::Connection counting = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [frames] { ++*frames; }, Qt::DirectConnection);
    QTest::qWait(spanMs);
    QObject::disconnect(counting);
    return frames->load();
}

// Under Xvfb the OpenGL driver is Mesa's llvmpipe: the policy learns it from the window's next
// frame and the rain stands on its still frame, so the window stops drawing.
TEST_F(AmbientShaderTest, ASoftwareRasteriserShowsTheStillFrameAndDrawsNoMoreXcb)
{
    QQuickItem *view = loadView(QStringLiteral("rain"));
    ASSERT_NE(view, nullptr);
    AmbientTimeline *line = timeline();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->running()) << "animates until the renderer is known";
    policy.observeRenderer(*loader.window());
    QSignalSpy learned(&policy, &AmbientPolicy::softwareRasterChanged);
    ASSERT_TRUE(learned.wait(5000)) << "the probe answers during the next frame";
    ASSERT_TRUE(policy.softwareRaster()) << "Xvfb draws with a CPU rasteriser";

    EXPECT_TRUE(state(view)->frozen());
    EXPECT_FALSE(line->running());
    EXPECT_EQ(line->property("still").toDouble(), 1.0);
    EXPECT_EQ(line->property("time").toDouble(), 0.0);
    // Both backdrops' bakes land, a frame each at most; then nothing more is drawn.
    const auto backdrops = all<RainBackdropImage>(loader);
    ASSERT_TRUE(test::waitFor([&] {
        return std::all_of(backdrops.begin(), backdrops.end(), [](const RainBackdropImage *b) { return b->baked(); });
    }));
    test::settle();
    QTest::qWait(ambientQuietSpanMs);
    EXPECT_EQ(framesDuring(*loader.window(), ambientQuietSpanMs), 0);
    capture(QStringLiteral("rain-software-still"));
}

// The real desktop signals: focus taken away from every window of the process (a click into
// another application) makes it inactive, and both animated layers stop drawing; focus back, they
// run again. Without a window manager (plain Xvfb) activation is the X input focus itself.
TEST_F(AmbientShaderTest, AnInactiveApplicationDrawsNoFramesXcb)
{
    DesktopSystemSignals desktop;
    AmbientPolicy desktopPolicy { desktop, accessibility };
    SingletonInstallation<AmbientPolicy> desktopPolicyInstalled { desktopPolicy };
    for (const QString &style : { QStringLiteral("rain"), QStringLiteral("breath") }) {
        test::QmlLoader fresh;
        QQuickItem *view = fresh.loadItem(viewUrl, { { QStringLiteral("style"), style } }, 480, 320);
        ASSERT_NE(view, nullptr);
        QQuickWindow *window = fresh.window();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(test::waitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
        auto *line = all<AmbientTimeline>(fresh).value(0);
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(test::waitFor([&] { return line->running(); })) << style.toStdString();
        // The rain's backdrop bakes land once, each with a frame: let them land first.
        const auto backdrops = all<RainBackdropImage>(fresh);
        ASSERT_TRUE(test::waitFor([&] {
            return std::all_of(
                backdrops.begin(), backdrops.end(), [](const RainBackdropImage *b) { return b->baked(); });
        }));
        EXPECT_GT(framesDuring(*window, ambientQuietSpanMs), 0) << style.toStdString();

        // The focus moves as another client would move it, with the server's current time (Qt
        // would stamp its own request with the last event's time, which the server then ignores).
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_NE(x11, nullptr);
        const auto focus = [x11](xcb_window_t target) {
            xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_NONE, target, XCB_CURRENT_TIME);
            xcb_flush(x11->connection());
        };
        focus(XCB_NONE);
        ASSERT_TRUE(test::waitFor([&] { return desktopPolicy.appInactive(); })) << style.toStdString();
        EXPECT_FALSE(line->running()) << style.toStdString();
        // The paused timeline's last frame, and any the render thread still had under way, reach
        // the screen; then nothing more.
        test::settle();
        QTest::qWait(ambientQuietSpanMs);
        EXPECT_EQ(framesDuring(*window, ambientQuietSpanMs), 0) << style.toStdString();

        focus(xcb_window_t(window->winId()));
        ASSERT_TRUE(test::waitFor([&] { return !desktopPolicy.appInactive(); })) << style.toStdString();
        EXPECT_TRUE(line->running()) << style.toStdString();
    }
}

} // namespace
} // namespace lexo
