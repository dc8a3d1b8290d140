/*
 * Draws the typing stream, and a typing line on its own, in a window and checks the result through
 * grabbed pixels and the properties of the QML items. The fixture joins the practice model to the
 * QML loader: a test prepares a group, opens it and shows the scene, then sends keys or jumps to
 * the model. The scene catches up in settle(), so that call has to come between a change and the
 * reading of rows, opacities or colours. Tests of scrolled positions use reduced motion to have
 * the stream arrive at once, while the glide test steps an animation clock by hand.
 */
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoFeatures/Practice/PracticeModelParts.h"
#include "LexoFeatures/Practice/typing/TypingLineView.h"
#include "LexoFeatures/Practice/typing/TypingMetrics.h"

#include "domain/settings/LexoSettingsKeys.h"
#include "support/SteppedAnimationClock.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace lexo {
namespace {

using namespace test;
using namespace std::chrono_literals;

// The scene records what the view reports. Widths are also passed on to the model, but jumps are
// only noted, so a click can be checked without the stream moving.
const QByteArray kStreamScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    id: scene

    property PracticeViewModel practice: null
    property var widths: []
    property var jumps: []
    // Every offset the stream drew at, in order: a glide's steps are all here, however late the test
    // looks.
    property var offsets: []
    property bool contrast: false

    color: LexoColor.background

    TypingStreamView {
        objectName: "stream"
        anchors.fill: parent
        practice: scene.practice
        increaseContrast: scene.contrast
        onLineWidth: (characters) => {
            scene.widths = scene.widths.concat([characters]);
            scene.practice.lineWidthChanged(characters);
        }
        onJumpToLine: (line) => scene.jumps = scene.jumps.concat([line])
        onRenderedOffsetChanged: scene.offsets = scene.offsets.concat([renderedOffset])
    }
}
)";

// Compares each colour channel by itself and ignores alpha. Checks that must tell a faint tint
// from the plain background pass a smaller tolerance than the default.
bool streamColorNear(QColor actual, QColor expected, int tolerance = 8)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// `color` at `opacity` over the window's background.
QColor streamOver(QColor color, double opacity)
{
    const QColor under = LexoColor::background();
    // The usual blend for one channel: 200 over 50 at an opacity of 0.12 gives 24 + 44 = 68.
    const auto mix = [&](int a, int b) { return int(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(mix(color.red(), under.red()), mix(color.green(), under.green()), mix(color.blue(), under.blue()));
}

// Both scene and stream stay null until show() has run, so builtRows() and reads of the stream's
// properties need it first. Rows and line views are looked up by object name at each call, because
// the stream builds and removes them as it scrolls.
class TypingStreamViewTest : public PracticeModelParts, public DesignSystemQmlTest {
protected:
    void show(int width = 700, int height = 500)
    {
        // The model is handed over as a plain QObject pointer, the form in which a QVariant
        // carries an object into QML.
        QQuickItem *root = loader.loadItemText(
            kStreamScene, { { "practice", QVariant::fromValue(static_cast<QObject *>(&model)) } }, width, height);
        ASSERT_NE(root, nullptr);
        scene = root;
        stream = find("stream");
        settle();
    }

    // Grabbing the window forces a frame, which runs the pending polish and layout. Deferred
    // deletions are sent explicitly because processEvents() leaves them waiting; without that, a
    // removed row could still be found by its name.
    void settle()
    {
        (void)loader.window()->grabWindow();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Gives null for a line that has no view at present, which the tests use to tell that a line
    // is not built.
    [[nodiscard]] QQuickItem *lineView(int line) const
    {
        return loader.find<QQuickItem>(QStringLiteral("typingLine:%1").arg(line));
    }
    [[nodiscard]] QQuickItem *row(int line) const
    {
        return loader.find<QQuickItem>(QStringLiteral("typingRow:%1").arg(line));
    }
    [[nodiscard]] int builtRows() const
    {
        int built = 0;
        // Asks for each line of the stream by name, so the count covers the built lines wherever
        // they lie.
        for (int line = 0; line < stream->property("lineCount").toInt(); ++line)
            built += lineView(line) ? 1 : 0;
        return built;
    }

    // The window's pixel at a point of `item`.
    [[nodiscard]] QColor pixel(QQuickItem *item, QPointF at) const
    {
        const QImage image = loader.window()->grabWindow();
        // The grabbed image is in device pixels while items use logical ones: at a ratio of 2 the
        // point (10, 20) is read at (20, 40).
        const QPointF point = item->mapToScene(at) * image.devicePixelRatio();
        return image.pixelColor(int(point.x()), int(point.y()));
    }
    // Near the top-left corner of character cell `index` of a line: its background.
    [[nodiscard]] QColor cellCorner(int line, int index) const
    {
        // The cells begin 18 below the top of the line, under the row where a word's speed is
        // drawn. Two pixels further in, the probe is off the cell's edge.
        return pixel(lineView(line), QPointF(index * metrics.charWidth + 2, 18 + 2));
    }
    // The middle of the caret's place under cell `index`.
    [[nodiscard]] QColor caretPixel(int line, int index) const
    {
        // Rounding up and adding a half aims at the middle of a pixel row, so that a fractional
        // ascent does not put the probe on the border between two rows.
        return pixel(
            lineView(line), QPointF((index + 0.5) * metrics.charWidth, std::ceil(metrics.ascent + 18 + 6) + 0.5));
    }

    // Sends the whole text of the current line, so the line must not be begun yet. Starting from
    // the clock's present time keeps the keys later than those of the line before.
    void typeLine() { typeAt(clock.now() + 400ms, model.stream()->currentLineText()); }

    // A group of forty words, a line each, opened.
    void openFortyWords()
    {
        QStringList words;
        for (int i = 0; i < 40; ++i)
            words.append(QStringLiteral("word%1").arg(i));
        groupOf(words);
        open();
    }

    const TypingMetrics::Measure &metrics = TypingMetrics::measured();
    QQuickItem *scene = nullptr;
    QQuickItem *stream = nullptr;
};

TEST_F(TypingStreamViewTest, TheLineShowsWrongCorrectedAndTypedCellsAndTheCaretOnlyWhileTypingXcb)
{
    accessibility.setReduceMotion(true);
    groupOf({ "hello there", "again" });
    open();
    show();
    capture(QStringLiteral("lineStart"));
    EXPECT_TRUE(streamColorNear(caretPixel(0, 0), LexoColor::onSurface())) << caretPixel(0, 0).name().toStdString();

    // The "x" stands where "e" belongs, so cell 1 turns wrong. The cursor still moves on, which
    // puts the caret under cell 2.
    typeAt(1000ms, QStringLiteral("hx"));
    settle();
    capture(QStringLiteral("lineWrong"));
    EXPECT_TRUE(streamColorNear(cellCorner(0, 1), LexoColor::danger()));
    EXPECT_TRUE(streamColorNear(cellCorner(0, 0), LexoColor::background(), 2)) << "a right cell has no background";
    EXPECT_TRUE(streamColorNear(caretPixel(0, 2), LexoColor::onSurface()));
    EXPECT_TRUE(streamColorNear(caretPixel(0, 3), LexoColor::background(), 2));

    model.backspace();
    typeAt(1200ms, QStringLiteral("ello "));
    settle();
    capture(QStringLiteral("lineCorrected"));
    // A cell that was wrong and then put right keeps a trace: the danger colour at 12 percent. The
    // small tolerance tells it from the plain background.
    EXPECT_TRUE(streamColorNear(cellCorner(0, 1), streamOver(LexoColor::danger(), 0.12), 3))
        << cellCorner(0, 1).name().toStdString();

    // This completes the 11 characters. The probes below leave out cell 1, which is tinted, and
    // cell 5, the space.
    typeAt(2000ms, QStringLiteral("there"));
    settle();
    capture(QStringLiteral("lineComplete"));
    // Letters without a background only: the "␣" glyph reaches below the baseline.
    for (int i : { 0, 2, 3, 4, 6, 7, 8, 9, 10 })
        EXPECT_TRUE(streamColorNear(caretPixel(0, i), LexoColor::background(), 2))
            << "no caret on a finished line " << i;

    // Return: the first word shows its speed above it, the next line takes the caret.
    (void)model.advanceLine();
    settle();
    capture(QStringLiteral("lineAdvanced"));
    EXPECT_TRUE(streamColorNear(caretPixel(1, 0), LexoColor::onSurface()));
    // Counts the points in the corner of the label row that differ from the background. Any drawn
    // number passes, whichever digits it has.
    int labelInk = 0;
    for (int y = 2; y < 14; ++y)
        for (int x = 0; x < 30; ++x)
            labelInk
                += streamColorNear(pixel(lineView(0), QPointF(x + 0.5, y + 0.5)), LexoColor::background(), 12) ? 0 : 1;
    EXPECT_GT(labelInk, 10) << "the timed word's speed is drawn in its label row";
    int secondLabelInk = 0;
    for (int y = 2; y < 14; ++y)
        for (int x = 0; x < 30; ++x)
            secondLabelInk
                += streamColorNear(pixel(lineView(1), QPointF(x + 0.5, y + 0.5)), LexoColor::background(), 12) ? 0 : 1;
    EXPECT_EQ(secondLabelInk, 0) << "an untimed word keeps its label row empty";
    // The label row takes its space with or without a speed in it, so lines do not shift when a
    // speed appears.
    EXPECT_DOUBLE_EQ(lineView(1)->height(), lineView(0)->height());
}

// A line view whose line changes key by key repaints only what changed; each step it must look as a
// view given the same line at once and painted whole.
TEST_F(TypingStreamViewTest, ALineRepaintedKeyByKeyLooksAsIfPaintedWholeXcb)
{
    // Only the line view is loaded here, without a model. The window is 140 high, which leaves 70
    // for this view and 70 for the one it is compared with.
    QQuickItem *root = loader.loadItemText(R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    color: LexoColor.background

    TypingLineView {
        objectName: "typed"
    }
}
)",
        {}, 500, 140);
    ASSERT_NE(root, nullptr);
    auto *typed = qobject_cast<TypingLineView *>(find("typed"));
    ASSERT_NE(typed, nullptr);

    TypingLine line;
    line.engine = TypingEngine(QStringLiteral("ab cd ef"), 0);
    line.active = true;
    // One entry for each word of the line, empty until the word has been timed.
    line.speeds = { std::nullopt, std::nullopt, std::nullopt };
    // The order matters: each step changes the line as the step before left it, so "corrected"
    // needs the wrong key and the erasing ahead of it.
    const std::vector<std::pair<const char *, std::function<void(TypingLine &)>>> steps {
        { "first key right", [](TypingLine &l) { (void)l.engine.type(QStringLiteral("a")); } },
        { "a wrong key", [](TypingLine &l) { (void)l.engine.type(QStringLiteral("x")); } },
        { "erased", [](TypingLine &l) { l.engine.backspace(); } },
        { "corrected", [](TypingLine &l) { (void)l.engine.type(QStringLiteral("b")); } },
        { "the space", [](TypingLine &l) { (void)l.engine.type(QStringLiteral(" ")); } },
        { "the first word's speed", [](TypingLine &l) { l.speeds[0] = 42; } },
        { "a fast second word",
            [](TypingLine &l) {
                for (const char *c : { "c", "d", " " })
                    (void)l.engine.type(QString::fromLatin1(c));
                l.speeds[1] = 75;
            } },
        { "the line typed to its end",
            [](TypingLine &l) {
                for (const char *c : { "e", "f" })
                    (void)l.engine.type(QString::fromLatin1(c));
            } },
        { "no longer the current line", [](TypingLine &l) { l.active = false; } },
        { "the current line again", [](TypingLine &l) { l.active = true; } },
    };
    // The untouched line is drawn once first, so that the first step already changes a line that
    // is on the screen.
    typed->setLine(line);
    settle();
    for (const auto &[name, change] : steps) {
        change(line);
        typed->setLine(line);
        // A view that never saw the line before, below the first one.
        auto fresh = std::make_unique<TypingLineView>();
        // The line is set before the view joins the scene, so its first painting shows this state
        // alone. The view is destroyed at the end of each round, which clears the place for the
        // next one.
        fresh->setY(70);
        fresh->setLine(line);
        fresh->setParentItem(root);
        // Both views are cut from a single grab and so compared in the same frame.
        const QImage window = loader.window()->grabWindow();
        const double ratio = window.devicePixelRatio();
        const QRect area(0, 0, int(std::ceil(typed->width() * ratio)), int(std::ceil(typed->height() * ratio)));
        // A view taller than 70 would reach into the place of the other, and the two areas would
        // no longer be separate pictures.
        ASSERT_LE(area.height(), int(70 * ratio)) << name;
        const QImage old = window.copy(area);
        const QImage whole = window.copy(area.translated(0, int(70 * ratio)));
        int differing = 0;
        for (int y = 0; y < old.height(); ++y)
            for (int x = 0; x < old.width(); ++x)
                differing += old.pixel(x, y) == whole.pixel(x, y) ? 0 : 1;
        // No tolerance here: a single pixel left over from an earlier state fails the step.
        EXPECT_EQ(differing, 0) << name;
    }
}

TEST_F(TypingStreamViewTest, ReportsTheWidthOnAppearThenOnlyOnChangeAndTheModelRewrapsAfterItsPauseXcb)
{
    groupOf({ "one two three four five six seven eight nine ten eleven twelve thirteen" });
    open();
    show(700, 400);
    // The fit is the width less 64, in whole cells, less 2, and at least 8. With cells 16 wide,
    // for example, 636 / 16 gives 39, so 37 characters are reported.
    const int expected = std::max(8, int((700 - 64) / metrics.charWidth) - 2);
    EXPECT_EQ(scene->property("widths").toList(), (QVariantList { expected }));
    EXPECT_EQ(model.stream()->maxCharsPerLine, 48) << "the model waits before re-wrapping";
    // Once these 250 ms have passed on the model's clock, it wraps to the width that was reported.
    clock.advance(250ms);
    EXPECT_EQ(model.stream()->maxCharsPerLine, expected);
    settle();
    EXPECT_EQ(stream->property("lineCount").toInt(), model.stream()->lines.size());

    // One pixel more does not make another whole cell: with cells of 16, 637 / 16 is still 39.
    scene->setWidth(701);
    settle();
    EXPECT_EQ(scene->property("widths").toList().size(), 1) << "the same fit is not reported again";
    // Now the lower limit applies: with cells of 16, 136 / 16 gives 8, less 2 is 6, and 8 is
    // reported instead.
    scene->setWidth(200);
    settle();
    EXPECT_EQ(scene->property("widths").toList(), (QVariantList { expected, 8 }));
    // A line stays centred in its box of max(10, fit) cells.
    clock.advance(250ms);
    settle();
    // The box is 10 cells wide although only 8 characters fit: with cells of 16 it takes 160 of
    // the 200 pixels and starts at 20.
    EXPECT_NEAR(lineView(0)->x(), (200 - 10 * metrics.charWidth) / 2, 0.01);
}

TEST_F(TypingStreamViewTest, TheCurrentLineStaysAt42PercentAndOnlyNearbyRowsAreBuiltXcb)
{
    accessibility.setReduceMotion(true);
    openFortyWords();
    show(700, 500);
    capture(QStringLiteral("streamTop"));
    const QVariant layout = stream->property("layout");
    QObject *geometry = layout.value<QObject *>();
    ASSERT_NE(geometry, nullptr);
    // At the start the first line lies at the very top and not at 42 percent: the stream does not
    // scroll below an offset of 0, and nothing is hidden that a top fade would soften.
    EXPECT_EQ(geometry->property("shownOffset").toDouble(), 0);
    EXPECT_EQ(geometry->property("topFade").toDouble(), 0);
    EXPECT_NEAR(lineView(0)->mapToScene(QPointF()).y(), 0, 0.01);
    const int count = stream->property("lineCount").toInt();
    EXPECT_EQ(count, 40);
    // These are the rows that touch the view and two more below it. With rows of 72, for example,
    // 500 pixels touch 7 rows, and 644 / 72 gives 8, plus 1 makes 9.
    EXPECT_EQ(builtRows(), int((500 + 2 * metrics.rowHeight) / metrics.rowHeight) + 1);

    for (int line = 1; line <= 12; ++line) {
        typeLine();
        (void)model.advanceLine();
        settle();
        const double top = lineView(line)->mapToScene(QPointF()).y();
        if (line * metrics.rowHeight > 0.42 * 500)
            EXPECT_NEAR(top, 0.42 * 500, 0.5) << line;
        else
            EXPECT_NEAR(top, line * metrics.rowHeight, 0.5) << line;
    }
    capture(QStringLiteral("streamScrolled"));
    EXPECT_DOUBLE_EQ(geometry->property("topFade").toDouble(), 64);
    // The built rows match the range that the layout reports, with no gaps and none left over from
    // earlier positions.
    EXPECT_EQ(builtRows(), geometry->property("lastVisible").toInt() - geometry->property("firstVisible").toInt() + 1);
    EXPECT_LT(builtRows(), 14);
    EXPECT_FALSE(lineView(0)) << "a line far above is not built";
}

// A step down takes the row that left the top and builds the one that came in at the foot; the
// rows in between stay the same items.
TEST_F(TypingStreamViewTest, AStepKeepsTheRowsBothPlacesShowXcb)
{
    accessibility.setReduceMotion(true);
    openFortyWords();
    show(700, 300);
    for (int line = 1; line <= 10; ++line) {
        typeLine();
        (void)model.advanceLine();
    }
    settle();
    QObject *geometry = stream->property("layout").value<QObject *>();
    const int first = geometry->property("firstVisible").toInt();
    const int last = geometry->property("lastVisible").toInt();
    ASSERT_GT(first, 0) << "the stream has scrolled";
    // A QPointer turns null when its item is deleted, so the row that left can be checked without
    // touching freed memory.
    QList<QPointer<QQuickItem>> before;
    for (int line = first; line <= last; ++line)
        before.append(row(line));

    typeLine();
    (void)model.advanceLine();
    settle();
    ASSERT_EQ(geometry->property("firstVisible").toInt(), first + 1);
    ASSERT_EQ(geometry->property("lastVisible").toInt(), last + 1);
    EXPECT_TRUE(before.first().isNull()) << "the row that left the top is gone";
    // Compares the items themselves and not their looks: a row that was rebuilt with the same text
    // would fail.
    for (int line = first + 1; line <= last; ++line)
        EXPECT_EQ(row(line), before[line - first].data()) << line;
    ASSERT_NE(row(last + 1), nullptr);
    // A row's y is its place in the whole stream, line number times row height, and does not
    // depend on how far the stream has scrolled.
    EXPECT_EQ(row(last + 1)->y(), (last + 1) * metrics.rowHeight);
    EXPECT_EQ(builtRows(), last - first + 1);
}

// Offscreen, where Qt Quick leaves its animations to the clock this test steps: a step's first frame is
// under way, and the glide takes its half second, whatever the machine's load.
TEST_F(TypingStreamViewTest, AStepGlidesOverHalfASecondAndAFarJumpLandsAtOnce)
{
    // Hides the fixture's clock inside this test. This one drives the animations, while typeLine()
    // still takes its key times from the fixture's.
    test::SteppedAnimationClock clock;
    openFortyWords();
    show(700, 300);
    const double row = metrics.rowHeight;
    QObject *geometry = stream->property("layout").value<QObject *>();
    QObject *glide = stream->findChild<QObject *>(QStringLiteral("streamGlide"));
    ASSERT_NE(glide, nullptr);
    // Landed means that the offset being drawn has reached the one the layout aims for.
    const auto landed = [&] {
        return std::abs(stream->property("renderedOffset").toDouble() - geometry->property("targetOffset").toDouble())
            < 0.01;
    };
    const auto gliding = [&] { return glide->property("running").toBool(); };
    for (int line = 1; line <= 4; ++line) {
        typeLine();
        (void)model.advanceLine();
    }
    // The stream follows its line once it is polished for the next frame; the glide then runs on the
    // test's clock to its end.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(geometry->property("targetOffset").toDouble() - (4 * row - 0.42 * 300)) < 0.01; },
        15000));
    // Events are handled before each step so that a glide just started can enter the timer. The
    // limit of 100 steps, 1.6 seconds, is far more than one glide needs and ends the loop if the
    // stream never lands.
    for (int step = 0; step < 100 && (gliding() || !landed()); ++step) {
        QCoreApplication::processEvents();
        clock.step(16);
    }
    ASSERT_TRUE(landed());
    const double before = stream->property("renderedOffset").toDouble();
    EXPECT_NEAR(before, 4 * row - 0.42 * 300, 0.01);

    // Emptied so that the first entry afterwards is the first offset drawn by the new glide.
    scene->setProperty("offsets", QVariantList {});
    typeLine();
    (void)model.advanceLine();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gliding() && clock.isRunning(); }, 15000))
        << "the glide runs on the test's clock";
    const double target = geometry->property("targetOffset").toDouble();
    EXPECT_NEAR(target, before + row, 0.01);
    // Its first frame: under way, and not yet a line on. (Qt takes a started animation into its
    // timer from a queued call, then moves it from the next step on.)
    for (int step = 0; step < 4 && scene->property("offsets").toList().isEmpty(); ++step) {
        QCoreApplication::processEvents();
        clock.step(16);
    }
    const QVariantList drawn = scene->property("offsets").toList();
    ASSERT_FALSE(drawn.isEmpty());
    const double during = drawn.first().toDouble();
    EXPECT_GT(during, before);
    EXPECT_LT(during, before + row);
    // Not landed until half a second has passed, then landed.
    for (int elapsed = 16; elapsed < 480; elapsed += 16) {
        ASSERT_FALSE(landed()) << elapsed << " ms";
        clock.step(16);
    }
    // Counting the first frame, 480 ms have gone by; these 32 carry the glide past its 500.
    clock.step(32);
    EXPECT_TRUE(landed());

    // The clock is not stepped after this jump, so the offset can only be right if it was set
    // without an animation.
    model.jumpToLine(30);
    QCoreApplication::processEvents();
    EXPECT_NEAR(stream->property("renderedOffset").toDouble(), 30 * row - 0.42 * 300, 0.01)
        << "a far jump does not glide";
}

// Items of two lines each at the view's width, each typed twice: chunk k holds lines 2k and 2k + 1.
void streamTwoLineItems(PracticeModelParts &parts)
{
    // The callers do this before open(), so the session starts with the repeat count in place.
    // Three items, two runs and two lines each make the 12 lines that the tests expect.
    parts.defaults.setValue(LexoSettingsKeys::practiceRepeatCount, QStringLiteral("2"));
    parts.groupOf({ "alpha beta gamma delta epsilon zeta eta theta", "iota kappa lambda mu nu xi omicron pi rho",
        "sigma tau upsilon phi chi psi omega alpha beta" });
}

TEST_F(TypingStreamViewTest, OtherChunksAreDimmedHoverLightsAChunkAndAClickJumpsXcb)
{
    accessibility.setReduceMotion(true);
    streamTwoLineItems(*this);
    open();
    show(700, 900);
    // Lets the model wrap to the width the view reported. The line numbers used below hold only
    // after that.
    clock.advance(250ms);
    settle();
    ASSERT_EQ(stream->property("lineCount").toInt(), 12);
    // Parks the pointer under the last line, so that no chunk is lit by hovering while the plain
    // dimming is read.
    QTest::mouseMove(loader.window(), QPoint(350, 895));
    settle();
    const auto opacities = [&] {
        QList<double> values;
        for (int line = 0; line < 12; ++line)
            values.append(row(line) ? row(line)->opacity() : -1);
        return values;
    };
    // The item's second run is the next chunk.
    EXPECT_EQ(opacities(), (QList<double> { 1, 1, 0.82, 0.82, 0.42, 0.42, 0.42, 0.42, 0.42, 0.42, 0.42, 0.42 }));
    capture(QStringLiteral("streamChunks"));

    QTest::mouseMove(loader.window(), row(8)->mapToScene(QPointF(350, 30)).toPoint());
    settle();
    EXPECT_EQ(opacities(), (QList<double> { 1, 1, 0.82, 0.82, 0.42, 0.42, 0.42, 0.42, 1, 1, 0.42, 0.42 }))
        << "the whole hovered chunk is lit";
    capture(QStringLiteral("streamHovered"));
    QTest::mouseMove(loader.window(), QPoint(350, 895));
    settle();
    EXPECT_DOUBLE_EQ(row(8)->opacity(), 0.42) << "leaving restores the dimming";
    // Under the foot of the stream's last line there is no line to light.
    const QPoint belowLines = row(11)->mapToScene(QPointF(350, metrics.rowHeight + 2)).toPoint();
    // The point has to be inside the window; otherwise finding no hovered line would say nothing
    // about the space below the lines.
    ASSERT_LT(belowLines.y(), 900);
    QTest::mouseMove(loader.window(), belowLines);
    settle();
    EXPECT_EQ(stream->property("hoveredLine").toInt(), -1);

    loader.click(row(0));
    EXPECT_TRUE(scene->property("jumps").toList().isEmpty()) << "clicking the current line does nothing";
    loader.click(row(8));
    EXPECT_EQ(scene->property("jumps").toList(), (QVariantList { 8 }));
    QTest::mouseMove(loader.window(), QPoint(350, 895));

    model.jumpToLine(4);
    settle();
    // Chunk 2 is now current and fully opaque, the next one has 0.82, later ones 0.42, and those
    // already passed 0.55.
    const QList<double> afterJump { 0.55, 0.55, 0.55, 0.55, 1, 1, 0.82, 0.82, 0.42, 0.42, 0.42, 0.42 };
    EXPECT_EQ(opacities(), afterJump);

    scene->setProperty("contrast", true);
    settle();
    capture(QStringLiteral("streamHighContrast"));
    EXPECT_EQ(opacities(), afterJump) << "increased contrast keeps the dimming";
    for (int line = 0; line < 12; ++line)
        EXPECT_DOUBLE_EQ(row(line)->property("blurRadius").toDouble(), 0) << line;
}

// The lines move under a pointer that stays still: the chunk lit is the one under it now.
TEST_F(TypingStreamViewTest, TheLitChunkFollowsTheLinesScrollingUnderAStillPointerXcb)
{
    accessibility.setReduceMotion(true);
    streamTwoLineItems(*this);
    open();
    show(700, 500);
    clock.advance(250ms);
    settle();
    ASSERT_EQ(stream->property("lineCount").toInt(), 12);
    // Where line 10 (the chunk after the current one's) lies once line 8 is being typed.
    const QPoint pointer(350, int(2.5 * metrics.rowHeight + 0.42 * 500));
    ASSERT_LT(pointer.y(), 500);
    QTest::mouseMove(loader.window(), pointer);
    settle();
    const auto lineUnderPointer = [&] {
        QObject *geometry = stream->property("layout").value<QObject *>();
        return int((pointer.y() + geometry->property("shownOffset").toDouble()) / metrics.rowHeight);
    };
    ASSERT_EQ(stream->property("hoveredLine").toInt(), lineUnderPointer());
    ASSERT_NE(lineUnderPointer(), 10);

    // No mouse event follows the jump: the view has to work out the hovered line again from the
    // scrolling alone.
    model.jumpToLine(8);
    settle();
    ASSERT_EQ(lineUnderPointer(), 10);
    EXPECT_EQ(stream->property("hoveredLine").toInt(), 10);
    const int lit = lineUnderPointer();
    EXPECT_DOUBLE_EQ(row(lit)->opacity(), 1) << "the hovered chunk is lit";
    EXPECT_DOUBLE_EQ(row(lit + 1)->opacity(), 1);
}

// Blur and the edge fade are drawn only where effects run: on a real X server.
TEST_F(TypingStreamViewTest, EffectsBlurOtherChunksAndFadeTheEdgesWhereTheyRunXcb)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "effects need a GL scene graph (run under xvfb)";
    accessibility.setReduceMotion(true);
    streamTwoLineItems(*this);
    open();
    show(700, 900);
    clock.advance(250ms);
    model.jumpToLine(4);
    settle();
    capture(QStringLiteral("effects"));
    // One radius for each line: passed chunks get 1, the current and the next chunk stay sharp,
    // and later ones get 2.5.
    const double radii[] = { 1, 1, 1, 1, 0, 0, 0, 0, 2.5, 2.5, 2.5, 2.5 };
    for (int line = 0; line < 12; ++line) {
        EXPECT_DOUBLE_EQ(row(line)->property("blurRadius").toDouble(), radii[line]) << line;
        EXPECT_EQ(row(line)->property("layer").value<QObject *>()->property("enabled").toBool(), radii[line] > 0)
            << line;
    }
    // Only the rows crossing the faded foot (the bottom 64 pixels) draw through a layer besides the
    // blurred ones; the fade itself is probed below.
    QQuickItem *footRow = row(int(850 / metrics.rowHeight));
    ASSERT_NE(footRow, nullptr);
    EXPECT_TRUE(footRow->property("faded").toBool());
    for (int line = 4; line < 8; ++line)
        EXPECT_FALSE(row(line)->property("faded").toBool()) << line;

    // Increased contrast drops the blur and keeps the fade.
    scene->setProperty("contrast", true);
    settle();
    // Without blur, the fade is the only reason left for a layer, so the two properties must agree
    // on every row.
    for (int line = 0; line < 12; ++line)
        EXPECT_EQ(row(line)->property("layer").value<QObject *>()->property("enabled").toBool(),
            row(line)->property("faded").toBool())
            << line;
}

// A wrong cell of the first line reaching into the bottom 64 pixels of a short view: down there
// it shows through to the background in proportion to its distance from the foot.
TEST_F(TypingStreamViewTest, TheViewFadesOutOverItsBottom64PixelsWhereEffectsRunXcb)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "effects need a GL scene graph (run under xvfb)";
    accessibility.setReduceMotion(true);
    groupOf({ "hello there", "again" });
    open();
    // So short a view puts the cells of the first line inside the bottom 64 pixels, where the fade
    // works.
    const int height = int(std::ceil(18 + metrics.lineHeight + 24));
    show(700, height);
    // The "x" for "e" gives cell 1 the danger background, a strong colour on which the fade can be
    // measured.
    typeAt(1000ms, QStringLiteral("hx"));
    settle();
    capture(QStringLiteral("edgeFade"));
    // Above the x-height and below the baseline: the cell's background, not its letter "e".
    for (const double y : { 20.0, 26.0, 18 + metrics.lineHeight - 3 }) {
        const QPointF at(metrics.charWidth + 2, y);
        // Takes the middle of the pixel row that is read, since the fade changes from one row to
        // the next.
        const double windowY = std::floor(lineView(0)->mapToScene(at).y()) + 0.5;
        // The share of the cell's colour that remains: 32 pixels above the foot it is 32 / 64 =
        // 0.5, and from 64 upwards it is 1.
        const double keep = std::clamp((height - windowY) / 64, 0.0, 1.0);
        const QColor shown = pixel(lineView(0), at);
        // Confirms that the probe lies inside the fade; above it, an unfaded cell would pass the
        // colour check as well.
        EXPECT_LT(keep, 1) << y;
        EXPECT_TRUE(streamColorNear(shown, streamOver(LexoColor::danger(), keep), 4))
            << y << " " << shown.name().toStdString() << " at " << keep;
    }
}

} // namespace
} // namespace lexo
