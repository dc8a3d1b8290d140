/*
 * Tests the on-screen keyboard and its finger guide by loading small QML scenes into a window,
 * setting properties and comparing geometry, row data and grabbed pixels with expected values. A
 * shared fixture loads the keyboard scene, finds the painted legend and body rows in the item tree
 * and maps their per-key rectangles to scene coordinates. Its helpers work on the keyboard item
 * that show() finds, so a scene must be loaded before a target is set or a row is read. Tests of
 * partial repainting compare a window that lived through several changes with a fresh window given
 * the final state at once, and the two pictures must be equal.
 */
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoDesignSystem/tokens/LexoGlassRole.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoFeatures/Practice/keyboard/HandSilhouetteView.h"
#include "LexoFeatures/Practice/keyboard/KeyCapBodyLayer.h"
#include "LexoFeatures/Practice/keyboard/KeyCapShadowLayer.h"
#include "LexoFeatures/Practice/keyboard/KeyLegendLayer.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace lexo {
namespace {

// The view fills the root, so the size a test gives the root decides the unit. The tests find the
// view by the object name "osk".
const QByteArray kKeyboardScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice.Keyboard

Rectangle {
    color: LexoColor.background

    OnScreenKeyboardView {
        objectName: "osk"
        anchors.fill: parent
    }
}
)";

// The target of `key` (held with `shiftKey`) as QML holds it.
QVariant keyboardTarget(const char *key, const char *shiftKey = nullptr)
{
    // The Shift flag and the optional Shift key are both derived from the one pointer, so they
    // cannot disagree: ("key_n", "shiftL") gives a shifted target naming shiftL, while ("enter")
    // gives an unshifted one with no Shift key.
    return QVariant::fromValue(KeyTarget { QString::fromLatin1(key), shiftKey != nullptr,
        shiftKey ? std::optional(QString::fromLatin1(shiftKey)) : std::nullopt });
}

// Visits the item itself first, then each child's subtree in child order. Hidden items are visited
// as well, so a visitor that cares about visibility has to check it.
void keyboardItems(QQuickItem *item, const std::function<void(QQuickItem *)> &visit)
{
    visit(item);
    for (QQuickItem *child : item->childItems())
        keyboardItems(child, visit);
}

// Maps the item's own width and height, not the extent of its children, so children that reach
// outside the item do not enlarge the result.
QRectF keyboardSceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Collects the items of one layer class below the root, in tree order. The cast gives null for
// items of other classes, which are skipped, and the returned pointers stay owned by the scene.
template <typename Layer> QList<Layer *> keyboardLayers(QQuickItem *root)
{
    QList<Layer *> rows;
    keyboardItems(root, [&](QQuickItem *item) {
        if (auto *row = qobject_cast<Layer *>(item))
            rows.append(row);
    });
    return rows;
}

QList<KeyLegendLayer *> keyboardLegendRows(QQuickItem *root)
{
    return keyboardLayers<KeyLegendLayer>(root);
}

// A text of a key's legend as the row draws it, its rectangle and content edges mapped to the scene;
// empty when the key shows no such text.
QVariantMap keyboardSceneText(KeyLegendLayer *row, const QString &keyID, const QString &text)
{
    // The first piece whose text matches exactly is returned. The content edges are plain x values
    // in row coordinates, so they are shifted by the row's scene origin: an edge at 30 in a row
    // that starts at x = 23 becomes 53.
    for (const QVariant &entry : row->texts(keyID)) {
        QVariantMap piece = entry.toMap();
        if (piece.value("text").toString() != text)
            continue;
        const QRectF rect = row->mapRectToScene(piece.value("rect").toRectF());
        const QPointF origin = row->mapToScene(QPointF());
        piece.insert("rect", rect);
        piece.insert("contentLeft", piece.value("contentLeft").toDouble() + origin.x());
        piece.insert("contentRight", piece.value("contentRight").toDouble() + origin.x());
        return piece;
    }
    return {};
}

// Compares red, green and blue separately and ignores alpha. With the default tolerance a channel
// of 244 matches an expected 250 and 243 does not.
bool keyboardColorNear(QColor actual, QColor expected, int tolerance = 6)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Holds the loaded keyboard and turns key IDs into scene rectangles, fills and pixels. The lookups
// return an empty value after recording a failure when no row holds the key, so a test goes on
// without dereferencing null.
class OnScreenKeyboardViewTest : public test::DesignSystemQmlTest {
protected:
    QQuickItem *show(int width, int height)
    {
        // Both the root and the view are looked up with the size already applied. The check is an
        // EXPECT because an ASSERT cannot be used in a function that returns a value.
        QQuickItem *root = loader.loadItemText(kKeyboardScene, {}, width, height);
        EXPECT_NE(root, nullptr);
        keyboard = find("osk");
        // Positioners lay out when the window polishes, before its first frame.
        (void)loader.window()->grabWindow();
        return root;
    }

    // Passing an invalid QVariant clears the target, which is how the tests express that there is
    // nothing to type.
    void setTarget(const QVariant &target) { keyboard->setProperty("nextTarget", target); }

    [[nodiscard]] QQuickItem *key(const QString &name) const { return loader.find<QQuickItem>(name); }

    // The painted legend rows of the keyboard.
    [[nodiscard]] QList<KeyLegendLayer *> legendRows() const { return keyboardLegendRows(keyboard); }

    // The legend row holding `keyID` (failing the test when none does).
    [[nodiscard]] KeyLegendLayer *legendRowOf(const QString &keyID) const
    {
        // A row answers with an empty rectangle for a key it does not hold, so a non-empty one
        // identifies the row.
        for (KeyLegendLayer *row : legendRows()) {
            if (!row->keyRect(keyID).isEmpty())
                return row;
        }
        ADD_FAILURE() << "no legend row holds " << keyID.toStdString();
        return nullptr;
    }

    // Where the legend of `keyID` lies in the scene.
    [[nodiscard]] QRectF legendSceneRect(const QString &keyID) const
    {
        KeyLegendLayer *row = legendRowOf(keyID);
        return row ? row->mapRectToScene(row->keyRect(keyID)) : QRectF();
    }

    // The text `text` drawn on `keyID`, its rectangle and content edges in scene coordinates.
    [[nodiscard]] QVariantMap legendText(const QString &keyID, const QString &text) const
    {
        KeyLegendLayer *row = legendRowOf(keyID);
        if (!row)
            return {};
        return keyboardSceneText(row, keyID, text);
    }

    // The painted body rows of the keyboard.
    [[nodiscard]] QList<KeyCapBodyLayer *> bodyRows() const { return keyboardLayers<KeyCapBodyLayer>(keyboard); }

    // The body row holding `keyID` (failing the test when none does).
    [[nodiscard]] KeyCapBodyLayer *bodyRowOf(const QString &keyID) const
    {
        for (KeyCapBodyLayer *row : bodyRows()) {
            if (!row->keyRect(keyID).isEmpty())
                return row;
        }
        ADD_FAILURE() << "no body row holds " << keyID.toStdString();
        return nullptr;
    }

    // Where the frame of `keyID` lies in the scene.
    [[nodiscard]] QRectF capSceneRect(const QString &keyID) const
    {
        KeyCapBodyLayer *row = bodyRowOf(keyID);
        return row ? row->mapRectToScene(row->keyRect(keyID)) : QRectF();
    }

    // Where the body (or, for the arrow cluster, the bodies) of `keyID` lie in the scene.
    [[nodiscard]] QList<QRectF> bodySceneRects(const QString &keyID) const
    {
        // The rectangles come from the row in its own coordinates and are mapped one by one. The
        // list has one entry for a plain key, several for the arrow cluster, and none when the
        // lookup fails.
        QList<QRectF> rects;
        if (KeyCapBodyLayer *row = bodyRowOf(keyID)) {
            for (const QVariant &rect : row->bodyRects(keyID))
                rects.append(row->mapRectToScene(rect.toRectF()));
        }
        return rects;
    }

    // How `keyID` is filled as it stands.
    [[nodiscard]] QVariantMap bodyFill(const QString &keyID) const
    {
        KeyCapBodyLayer *row = bodyRowOf(keyID);
        return row ? row->fill(keyID) : QVariantMap();
    }

    // A key without a tint has alpha 0 here, so the tests tell tinted from plain by the alpha
    // alone.
    [[nodiscard]] QColor tintOf(const QString &keyID) const { return bodyFill(keyID).value("tint").value<QColor>(); }

    // Keys whose body is the solid accent fill.
    [[nodiscard]] QStringList solidKeys() const
    {
        // The IDs come out row by row in each row's key order, and callers compare the list
        // exactly, so an extra lit key fails just as a missing one does.
        QStringList ids;
        for (KeyCapBodyLayer *row : bodyRows()) {
            for (const QString &id : row->keyIDs()) {
                if (row->fill(id).value("solid").toBool())
                    ids.append(id);
            }
        }
        return ids;
    }

    [[nodiscard]] QColor pixel(QPointF scenePoint) const
    {
        // Each call grabs a new frame, so the colour reflects properties set just before it. The
        // image is in device pixels: at a ratio of 2 the scene point x = 10.4 reads column 20.
        const QImage image = loader.window()->grabWindow();
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(int(scenePoint.x() * ratio), int(scenePoint.y() * ratio));
    }

    // Set by show(), or by a test that loads the scene itself. It is null until then, and it
    // points into the loaded scene, which owns the item.
    QQuickItem *keyboard = nullptr;
};

// The unit is the smallest of width / 14.5, height / 5 and 52, and the board of 14.5 by 5 units is
// centred in what is left over.
TEST_F(OnScreenKeyboardViewTest, TheKeyboardTakesTheLargestSizeThatFitsUpToItsCapAndCentresXcb)
{
    // The height limits 1200 x 150: 150 / 5 = 30, the board is 435 wide and starts at (1200 - 435)
    // / 2 = 382.5. For 800 x 600 the cap applies, since 800 / 14.5 is about 55. The width limits
    // 290 x 400: 290 / 14.5 = 20.
    const struct {
        int width, height;
        QRectF board;
        double unit;
    } cases[] = {
        { 1200, 150, { 382.5, 0, 435, 150 }, 30 },
        { 800, 600, { 23, 170, 754, 260 }, 52 },
        { 290, 400, { 0, 150, 290, 100 }, 20 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        test::QmlLoader fresh;
        // Image providers belong to one QML engine, so a loader made inside a test needs its own,
        // installed before the scene that may ask for icons is loaded.
        LexoIcon::installProvider(fresh.engine());
        fresh.loadItemText(kKeyboardScene, {}, c.width, c.height);
        auto *board = fresh.find<QQuickItem>("keyboard");
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(keyboardSceneRect(board), c.board);
        EXPECT_DOUBLE_EQ(fresh.find("osk")->property("unit").toDouble(), c.unit);
    }
}

TEST_F(OnScreenKeyboardViewTest, KeysTakeTheirWidthInUnitsWithBodiesInsetTwoPointsXcb)
{
    show(580, 200); // u = 40
    // At u = 40 these widths are 1, 1.5, 5, 2.25 and 3 units. The arrow cluster counts as a single
    // key of 3 units here, although it has several bodies.
    const struct {
        const char *id;
        double width;
    } cases[] = { { "key_a", 40 }, { "backspace", 60 }, { "space", 200 }, { "shiftL", 90 }, { "arrows", 120 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const QRectF cap = capSceneRect(QString::fromLatin1(c.id));
        ASSERT_FALSE(cap.isEmpty());
        EXPECT_DOUBLE_EQ(cap.width(), c.width);
        EXPECT_DOUBLE_EQ(cap.height(), 40);
        // Every legend lies exactly on its cap.
        EXPECT_EQ(legendSceneRect(QString::fromLatin1(c.id)), cap);
    }
    // The arrow cluster's symbols too.
    EXPECT_EQ(keyboardSceneRect(key("keyLegend:arrows")), capSceneRect("arrows"));
    // The inset of 2 applies to each side, so a frame of 40 leaves a body of 40 - 2 * 2 = 36.
    const QList<QRectF> body = bodySceneRects("key_a");
    ASSERT_EQ(body.size(), 1);
    EXPECT_EQ(body.front().size(), QSizeF(36, 36));
    EXPECT_EQ(body.front().topLeft(), capSceneRect("key_a").topLeft() + QPointF(2, 2));
}

// Compares the bodies the rows draw with those the shadow layer computes on its own. The two come
// from separate code and have to stay in step, or shadows would show beside the keys.
TEST_F(OnScreenKeyboardViewTest, TheShadowPictureLiesUnderEveryBodyAndNoRepeaterIsInTheSceneXcb)
{
    show(800, 300); // u = 52, with room under the keyboard
    // The board is 754 x 260 in a window of 800 x 300, so it starts at (23, 20). Shadow bodies are
    // relative to the board and need this offset before they can be compared with scene
    // rectangles.
    const QRectF board = keyboardSceneRect(find("keyboard"));
    // The bodies drawn (the arrow cluster's half keys inset within their slots), against the ones
    // the shadows are painted under.
    QList<QRectF> drawn;
    for (KeyCapBodyLayer *row : bodyRows()) {
        for (const QString &id : row->keyIDs())
            drawn.append(bodySceneRects(id));
    }
    QList<QRectF> shadowed;
    for (const KeyCapShadowLayer::Body &body : KeyCapShadowLayer::bodies(52))
        shadowed.append(body.rect.translated(board.topLeft()));
    // The two lists are built in different orders, so both are sorted by top and then left before
    // being compared element by element.
    const auto order
        = [](const QRectF &a, const QRectF &b) { return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left()); };
    std::sort(drawn.begin(), drawn.end(), order);
    std::sort(shadowed.begin(), shadowed.end(), order);
    // The count also guards the comparison below, which two empty lists would pass.
    EXPECT_EQ(drawn.size(), 64);
    EXPECT_EQ(shadowed, drawn);
    // The renderer walks the whole scene on every frame: the keyboard's repeaters only build their
    // keys and stay out of it.
    QStringList shownRepeaters;
    keyboardItems(keyboard, [&](QQuickItem *item) {
        // The repeater's class is private to Qt Quick, so it is recognised by its class name
        // instead of a cast.
        if (item->inherits("QQuickRepeater") && item->isVisible())
            shownRepeaters.append(item->parentItem()->objectName());
    });
    EXPECT_TRUE(shownRepeaters.isEmpty()) << shownRepeaters.join(", ").toStdString();

    // Under the space bar: the shadow darkens the background down to 5 points below the body (its
    // drop and spread), and nothing further.
    QQuickItem *shadows = find("keyboardShadows");
    ASSERT_NE(shadows, nullptr);
    // value(0) gives a null rectangle when the list is empty, where front() would be undefined.
    const QRectF space = bodySceneRects("space").value(0);
    const struct {
        double below;
        bool shaded;
    } cases[] = { { 1, true }, { 4, true }, { 6.5, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.below);
        const QPointF point(space.center().x(), space.bottom() + c.below);
        // The same point is read with and without the shadows, so the difference is due to them
        // alone and no shadow colour has to be written into the test.
        shadows->setVisible(true);
        const QColor with = pixel(point);
        shadows->setVisible(false);
        const QColor without = pixel(point);
        if (c.shaded) {
            // Asks for a drop of at least two lightness levels, so a difference of one level from
            // rounding does not count as a shadow.
            EXPECT_LT(with.lightness(), without.lightness() - 1);
        } else {
            EXPECT_EQ(with, without);
        }
    }
}

// Steps one keyboard through several targets without reloading it, so each case also shows that
// the marks of the previous target are gone.
TEST_F(OnScreenKeyboardViewTest, OnlyTheTargetsKeyIsLitAndItsShiftKeyTintedXcb)
{
    show(800, 300);
    const struct {
        const char *name;
        QVariant target;
        QStringList solid;
        const char *shiftHint;
    } cases[] = {
        { "nothing to type", QVariant(), {}, nullptr },
        { "N with the left Shift", keyboardTarget("key_n", "shiftL"), { "key_n" }, "shiftL" },
        { "a with the right Shift", keyboardTarget("key_a", "shiftR"), { "key_a" }, "shiftR" },
        { "Return", keyboardTarget("enter"), { "enter" }, nullptr },
        { "space", keyboardTarget("space"), { "space" }, nullptr },
        { "a key the layout lacks", keyboardTarget("key_ß", "shiftL"), {}, "shiftL" },
    };
    const QColor primary = LexoColor::primary();
    // In the last case no key is lit, yet the Shift hint still appears: the hint follows the
    // target's Shift key and not whether the key itself was found.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setTarget(c.target);
        EXPECT_EQ(solidKeys(), c.solid);
        for (const char *shift : { "shiftL", "shiftR" }) {
            const QColor tint = tintOf(QString::fromLatin1(shift));
            const bool hinted = c.shiftHint && qstrcmp(c.shiftHint, shift) == 0;
            // Checks both Shift keys in every case: the hinted one must have a visible tint, and
            // the other, or both without a hint, must have none.
            EXPECT_EQ(tint.alphaF() > 0, hinted) << shift;
            if (hinted) {
                EXPECT_NEAR(tint.alphaF(), 0.45, 0.01);
            }
        }
        for (const QString &id : c.solid) {
            // Five points in from the left at half height lies inside the body, past its edge line
            // and rounded corners. This checks the painted result in addition to the reported
            // fill.
            const QRectF rect = bodySceneRects(id).value(0);
            EXPECT_TRUE(keyboardColorNear(pixel({ rect.left() + 5, rect.center().y() }), primary)) << id.toStdString();
        }
    }

    setTarget(keyboardTarget("key_n", "shiftL"));
    const QVariantMap letter = legendText("key_n", "N");
    EXPECT_EQ(letter.value("color").value<QColor>(), LexoColor::onPrimary());
    EXPECT_EQ(letter.value("weight").toInt(), QFont::DemiBold);
    EXPECT_EQ(legendText("key_m", "M").value("color").value<QColor>(), LexoColor::onSurface());
    // The painted letters follow the lit key: none dark on the lit key, dark again once it moves on.
    const auto darkPixels = [&](const char *keyID, const QString &text) {
        const QImage image = loader.window()->grabWindow();
        const QRectF scene = legendText(QString::fromLatin1(keyID), text).value("rect").toRectF();
        const qreal ratio = image.devicePixelRatio();
        // The scene rectangle is scaled to device pixels and rounded outwards, so pixels the
        // letter only partly covers are examined too.
        const QRect rect = QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect();
        int dark = 0;
        // Both loops include their end, because the right and bottom of a QRect name its last
        // column and row.
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                dark += keyboardColorNear(image.pixelColor(x, y), LexoColor::onSurface(), 24) ? 1 : 0;
        }
        return dark;
    };
    // The same two keys are measured before and after the target moves from N to A, and the
    // results must swap. A legend layer that kept its old picture would fail the second pair.
    EXPECT_EQ(darkPixels("key_n", "N"), 0);
    EXPECT_GT(darkPixels("key_a", "A"), 0);
    setTarget(keyboardTarget("key_a"));
    EXPECT_GT(darkPixels("key_n", "N"), 0);
    EXPECT_EQ(darkPixels("key_a", "A"), 0);
    setTarget(keyboardTarget("key_n", "shiftL"));
    // Finger colours: stronger on the home keys; keys that type nothing stay plain.
    EXPECT_NEAR(tintOf("key_j").alphaF(), 0.22, 0.01);
    EXPECT_NEAR(tintOf("key_h").alphaF(), 0.10, 0.01);
    EXPECT_EQ(tintOf("caps").alpha(), 0);
    EXPECT_NEAR(tintOf("space").alphaF(), 0.22, 0.01);
    capture("N");
}

// `color` laid over the opaque `under`.
QColor keyboardOver(const QColor &color, const QColor &under)
{
    // Each channel is mixed by the alpha of the upper colour: black at 0.45 over white gives 0 *
    // 0.45 + 1 * 0.55 = 0.55. The result is opaque, so it can be compared with a grabbed pixel.
    const double a = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * a + under.redF() * (1 - a)),
        float(color.greenF() * a + under.greenF() * (1 - a)), float(color.blueF() * a + under.blueF() * (1 - a)));
}

// Predicts each pixel by laying the expected fill or edge over the background, then compares it
// within 2 levels per channel. That works only with the shadows and legends hidden, as either
// would change the colours being read.
TEST_F(OnScreenKeyboardViewTest, BodiesShowTheirFillInsideAHairlineEdgeXcb)
{
    // The board starts at (23, 20) and the unit is whole, so body edges do not fall between pixels
    // and a one-point line can be read exactly.
    show(800, 300); // u = 52, the keyboard on whole points
    setTarget(keyboardTarget("key_n", "shiftL"));
    // The bodies alone over the background.
    find("keyboardShadows")->setVisible(false);
    find("keyboardLegends")->setVisible(false);
    const QColor background = LexoColor::background();
    const QColor edge = LexoGlassRole::edge(LexoGlassRole::keycap);
    const struct {
        const char *id;
        QColor fill;
    } cases[] = {
        { "key_n", LexoColor::primary() },
        { "shiftL", LexoGlassRole::fill(LexoGlassRole::keycap, tintOf("shiftL")) },
        { "key_j", LexoGlassRole::fill(LexoGlassRole::keycap, tintOf("key_j")) },
        { "key_q", LexoGlassRole::fill(LexoGlassRole::keycap, tintOf("key_q")) },
        { "caps", LexoGlassRole::fill(LexoGlassRole::keycap, Qt::transparent) },
        { "arrows", LexoGlassRole::fill(LexoGlassRole::keycap, Qt::transparent) },
    };
    // One picture serves all cases, since nothing changes while they are checked.
    const QImage shown = loader.window()->grabWindow();
    const auto at = [&shown](QPointF point) { return shown.pixelColor(int(point.x()), int(point.y())); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(bodyFill(id).value("color").value<QColor>(), c.fill);
        for (const QRectF &body : bodySceneRects(id)) {
            // The middle of the body's left part (clear of its corners), and its top edge's middle.
            EXPECT_TRUE(
                keyboardColorNear(at({ body.left() + 5, body.center().y() }), keyboardOver(c.fill, background), 2))
                << at({ body.left() + 5, body.center().y() }).name().toStdString();
            // The edge line is expected over the background and not over the fill, so a body that
            // painted its fill beneath the line would fail. The lit key shows its solid colour
            // right up to the edge instead.
            const QColor top = at({ body.center().x(), body.top() });
            if (id == "key_n") {
                EXPECT_TRUE(keyboardColorNear(top, LexoColor::primary(), 2)) << top.name().toStdString();
            } else {
                EXPECT_TRUE(keyboardColorNear(top, keyboardOver(edge, background), 2)) << top.name().toStdString();
            }
            // Nothing of the body past its rectangle.
            EXPECT_EQ(at({ body.center().x(), body.top() - 1 }), background);
        }
    }
}

// A row of key bodies, keeping the part of the row each painting was asked for.
class CountedBodies final : public KeyCapBodyLayer {
public:
    QList<QRectF> painted;

    void paint(QPainter *painter) override
    {
        // A partial repaint reaches the painter as a clip, and its bounds are the part asked for.
        // Without a clip the entire row is being painted, so the full size is recorded.
        painted.append(painter->hasClipping() ? painter->clipBoundingRect() : QRectF(0, 0, width(), height()));
        KeyCapBodyLayer::paint(painter);
    }
};

const QByteArray kBodiesScene = R"(
import QtQuick

Rectangle {
    color: "white"
}
)";

// Checks two things after each change of target: which part of each row was painted, and that the
// patched picture equals one painted from scratch. The first alone would miss leftovers, the
// second alone would miss needless painting.
TEST_F(OnScreenKeyboardViewTest, ANewNextKeyRepaintsOnlyTheKeysItConcernsXcb)
{
    const double unit = 40;
    const auto rowsShowing = [unit](test::QmlLoader &loader, const QString &next, const QString &shift) {
        // The five rows of 580 x 40 with a margin of 10 fill the scene of 600 x 220 exactly.
        QQuickItem *root = loader.loadItemText(kBodiesScene, {}, 600, 220);
        std::vector<std::unique_ptr<CountedBodies>> rows;
        for (int row = 0; row < 5; ++row) {
            auto layer = std::make_unique<CountedBodies>();
            // This sets only the visual parent and passes no ownership. The caller's vector owns
            // the rows and must live as long as the picture is needed.
            layer->setParentItem(root);
            layer->setPosition(QPointF(10, 10 + row * unit));
            layer->setSize(QSizeF(14.5 * unit, unit));
            layer->setRow(row);
            layer->setUnit(unit);
            layer->setNextKeyID(next);
            layer->setShiftKeyID(shift);
            rows.push_back(std::move(layer));
        }
        return rows;
    };
    // Declared before the rows, so the rows are destroyed first and leave the scene while their
    // window still exists.
    test::QmlLoader shownLoader;
    const auto rows = rowsShowing(shownLoader, QStringLiteral("key_a"), QString());
    // Frames of a window not yet shown are drawn afresh, every item painted again.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shownLoader.window()));
    (void)shownLoader.window()->grabWindow();
    // The frame is in row coordinates, the same ones the recorded clip uses, so the two can be
    // compared directly.
    const auto frameOf
        = [&rows](int row, const char *id) { return rows[size_t(row)]->keyRect(QString::fromLatin1(id)); };
    // The steps build on each other, starting from key_a. Going from key_s to key_p repaints key_s
    // in row 2 and key_p in row 1; a move within one row is expected as one rectangle around both
    // keys. Array entries left out are empty.
    const struct {
        const char *name;
        const char *next;
        const char *shift;
        // Row by row, the part each repaints (empty: none).
        std::array<QRectF, 5> repainted;
    } steps[] = {
        { "a neighbour in the same row", "key_s", "",
            { QRectF(), QRectF(), frameOf(2, "key_a") | frameOf(2, "key_s") } },
        { "a key of another row", "key_p", "", { QRectF(), frameOf(1, "key_p"), frameOf(2, "key_s") } },
        { "a Shift hint", "key_p", "shiftR", { QRectF(), QRectF(), QRectF(), frameOf(3, "shiftR") } },
        { "nothing to type", "", "", { QRectF(), frameOf(1, "key_p"), QRectF(), frameOf(3, "shiftR") } },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        for (const auto &row : rows)
            row->painted.clear();
        // Each row is told both IDs, even when it holds neither key, and must then stay unpainted.
        // Both are set before the grab, so one frame covers the change.
        for (const auto &row : rows) {
            row->setNextKeyID(QString::fromLatin1(step.next));
            row->setShiftKeyID(QString::fromLatin1(step.shift));
        }
        const QImage shown = shownLoader.window()->grabWindow();
        for (int row = 0; row < 5; ++row) {
            const QList<QRectF> &painted = rows[size_t(row)]->painted;
            const QRectF expected = step.repainted[size_t(row)];
            if (expected.isEmpty()) {
                EXPECT_TRUE(painted.isEmpty()) << "row " << row;
                continue;
            }
            // An ASSERT, because front() below needs an entry. A count of 2 would mean the old and
            // the new key were painted separately.
            ASSERT_EQ(painted.size(), 1) << "row " << row;
            EXPECT_EQ(painted.front(), QRectF(expected.toAlignedRect())) << "row " << row;
        }
        // The picture as if every row were painted afresh for the keys now marked, in a window
        // shown as the first is.
        test::QmlLoader freshLoader;
        // The rows are not used by name again but have to be kept: they own the items, and
        // dropping them would leave the fresh window blank.
        const auto fresh = rowsShowing(freshLoader, QString::fromLatin1(step.next), QString::fromLatin1(step.shift));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(freshLoader.window()));
        EXPECT_EQ(shown, freshLoader.window()->grabWindow());
    }
}

// Covers a resize and a new target arriving before the same frame, where repainting just the two
// keys concerned would leave the rest of the row at the old unit.
TEST_F(OnScreenKeyboardViewTest, ANewSizeAndANewKeyInOneFrameRepaintEveryKeyXcb)
{
    // The scene is loaded at 800 x 300 in both cases and only the root is narrowed, so both
    // windows have the same size and their pictures can be compared whole.
    const auto keyboardAt = [](test::QmlLoader &loader, int width, const QVariant &target) {
        QQuickItem *root = loader.loadItemText(kKeyboardScene, {}, 800, 300);
        loader.find<QQuickItem>("osk")->setProperty("nextTarget", target);
        root->setWidth(width);
        return root;
    };
    QQuickItem *root = keyboardAt(loader, 800, keyboardTarget("key_a"));
    keyboard = find("osk");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    (void)loader.window()->grabWindow();
    // The unit and the lit key change together: the rows are painted whole at the new unit.
    root->setWidth(600);
    setTarget(keyboardTarget("key_s", "shiftR"));
    const QImage shown = loader.window()->grabWindow();
    test::QmlLoader fresh;
    LexoIcon::installProvider(fresh.engine());
    keyboardAt(fresh, 600, keyboardTarget("key_s", "shiftR"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.window()));
    EXPECT_EQ(shown, fresh.window()->grabWindow());
}

// Checks positions relative to other texts and to the key, with small tolerances, so the test does
// not depend on exact font metrics.
TEST_F(OnScreenKeyboardViewTest, LegendsSetBothLanguagesWhereTheirArrangementPutsThemXcb)
{
    show(800, 300);
    const auto rectOf = [&](const char *keyID, const QString &text) {
        // A missing text is reported here with its key and wording. Otherwise it would become an
        // empty rectangle and fail later with a less telling message.
        const QVariantMap piece = legendText(QString::fromLatin1(keyID), text);
        EXPECT_FALSE(piece.isEmpty()) << keyID << " " << text.toStdString();
        return piece.value("rect").toRectF();
    };
    const auto contentLeft = [&](const char *keyID, const QString &text) {
        return legendText(QString::fromLatin1(keyID), text).value("contentLeft").toDouble();
    };

    // key_6: "……" at the left and "^" at the right above, "6" centred below.
    const QRectF six = legendSceneRect("key_6");
    EXPECT_LT(contentLeft("key_6", QStringLiteral("……")), contentLeft("key_6", "^"));
    // The extra point lets the two text rectangles touch or overlap slightly, as line boxes may be
    // taller than the glyphs. The same allowance is used for the stacked pairs below.
    EXPECT_LT(rectOf("key_6", "^").bottom(), rectOf("key_6", "6").top() + 1);
    EXPECT_NEAR(rectOf("key_6", "6").center().x(), six.center().x(), 1);

    // lbracket: the column "「" over "【" beside "{" over "[", the pair centred.
    const QRectF upperCN = rectOf("lbracket", QStringLiteral("「"));
    const QRectF lowerCN = rectOf("lbracket", QStringLiteral("【"));
    const QRectF upperEN = rectOf("lbracket", "{");
    const QRectF lowerEN = rectOf("lbracket", "[");
    EXPECT_LT(upperCN.bottom(), lowerCN.top() + 1);
    EXPECT_LT(lowerCN.right(), lowerEN.left());
    EXPECT_NEAR(upperEN.center().y(), upperCN.center().y(), 0.5);
    const QRectF bracket = legendSceneRect("lbracket");
    // The middle is taken from the left edge of one column to the right edge of the other, so it
    // is the pair that has to be centred and not either column.
    EXPECT_NEAR((upperCN.left() + upperEN.right()) / 2, bracket.center().x(), 3);

    // backslash: a placeholder over "、" beside "|" over "\", at the trailing edge.
    const QRectF slash = legendSceneRect("backslash");
    EXPECT_LT(rectOf("backslash", QStringLiteral("、")).right(), rectOf("backslash", "\\").left());
    EXPECT_LT(rectOf("backslash", "|").bottom(), rectOf("backslash", "\\").top() + 1);
    // The text has to end within 2 + 0.24 * 52 + 4 = 18.48 points of the key's right edge, where a
    // centred legend on a wide key would end further left.
    EXPECT_GT(rectOf("backslash", "\\").right(), slash.right() - 2 - 0.24 * 52 - 4);

    // The bottom row reads as a PC keyboard's; fn shows its name only; space has no legend.
    const auto textsOf = [&](const char *keyID) {
        QStringList texts;
        const QString id = QString::fromLatin1(keyID);
        // Returns an empty list both for a key without texts and for a key no row holds; the
        // second case has already recorded a failure.
        if (KeyLegendLayer *row = legendRowOf(id)) {
            for (const QVariant &piece : row->texts(id))
                texts.append(piece.toMap().value("text").toString());
        }
        return texts;
    };
    EXPECT_EQ(textsOf("fn"), QStringList { "Fn" });
    EXPECT_EQ(textsOf("controlL"), QStringList { "Ctrl" });
    EXPECT_EQ(textsOf("optionL"), QStringList { "Super" });
    EXPECT_EQ(textsOf("commandR"), QStringList { "Alt" });
    EXPECT_TRUE(textsOf("space").isEmpty());
    EXPECT_EQ(textsOf("caps"), QStringList { QStringLiteral("中/英") });
}

// Switches the hands on over a shifted target and reads one point on the left Shift key, which
// turns to the highlight colour only when the finger is drawn there.
TEST_F(OnScreenKeyboardViewTest, TheHandsLieBetweenCapsAndLegendsAndLightTheFingersThatReachXcb)
{
    show(800, 260); // u = 52 at the origin of a 23-point margin
    auto *hands = find("keyboardHands");
    ASSERT_NE(hands, nullptr);
    const QRectF board = keyboardSceneRect(find("keyboard"));
    const double u = 52;
    // The left Shift key is 2.25 units wide and lies in the fourth row, so its middle is at (1.125
    // u, 3.5 u), which is (81.5, 182) in the scene.
    const QPointF leftPinkyOnShift = board.topLeft() + QPointF(1.125 * u, 3.5 * u);

    setTarget(keyboardTarget("key_p", "shiftL"));
    EXPECT_FALSE(hands->isVisible());
    // The Shift key already has its hint tint at this point. The narrow tolerance makes sure that
    // this tint is not taken for the solid finger highlight checked further down.
    EXPECT_FALSE(keyboardColorNear(pixel(leftPinkyOnShift), LexoColor::primary(), 3));
    capture("handsOff");

    keyboard->setProperty("showHands", true);
    EXPECT_TRUE(hands->isVisible());
    EXPECT_EQ(keyboardSceneRect(hands), board);
    EXPECT_TRUE(keyboardColorNear(pixel(leftPinkyOnShift), LexoColor::primary()));
    // The legend layer stays on top of the hands.
    QQuickItem *legends = find("keyboardLegends");
    EXPECT_GT(legends->z() + double(legends->parentItem()->childItems().indexOf(legends)),
        double(hands->parentItem()->childItems().indexOf(hands)));
    capture("P");

    // The remaining targets are handed to capture without expectations of their own.
    setTarget(keyboardTarget("space"));
    capture("space");
    setTarget(keyboardTarget("enter"));
    capture("enter");
    setTarget(QVariant());
    capture("idle");
}

// Runs at both ends of the scale: 290 gives a unit of 20 and 754 gives the cap of 52. The height
// is width / 2.9, the ratio 14.5 / 5 of the board, so both dimensions lead to the same unit.
TEST_F(OnScreenKeyboardViewTest, SmallAndLargeKeyboardsKeepEveryLegendInsideItsKeyXcb)
{
    for (const int width : { 290, 754 }) {
        SCOPED_TRACE(width);
        test::QmlLoader fresh;
        LexoIcon::installProvider(fresh.engine());
        fresh.loadItemText(kKeyboardScene, {}, width, int(width / 2.9));
        auto *osk = fresh.find<QQuickItem>("osk");
        osk->setProperty("showHands", true);
        osk->setProperty("nextTarget", keyboardTarget("key_a", "shiftR"));
        (void)fresh.window()->grabWindow();
        const QList<KeyLegendLayer *> rows = keyboardLegendRows(osk);
        EXPECT_EQ(rows.size(), 5);
        int texts = 0;
        for (KeyLegendLayer *row : rows) {
            for (const QString &keyID : row->keyIDs()) {
                const QRectF keyRect = row->mapRectToScene(row->keyRect(keyID));
                for (const QVariant &entry : row->texts(keyID)) {
                    const QVariantMap piece = keyboardSceneText(row, keyID, entry.toMap().value("text").toString());
                    const std::string what = keyID.toStdString() + " " + piece.value("text").toString().toStdString();
                    // The content edges are checked instead of the text rectangle, with half a
                    // point allowed for rounding on either side.
                    EXPECT_GE(piece.value("contentLeft").toDouble(), keyRect.left() - 0.5) << what;
                    EXPECT_LE(piece.value("contentRight").toDouble(), keyRect.right() + 0.5) << what;
                    ++texts;
                }
            }
        }
        // Guards the loops above, which would pass without checking anything if the rows reported
        // no texts.
        EXPECT_GT(texts, 60);
        fresh.capture(QStringLiteral("u%1").arg(width / 14.5));
    }
}

// The MouseArea is declared before the hands and so lies beneath them. It counts presses on the
// root, which shows whether a click got through.
const QByteArray kHandsScene = R"(
import QtQuick
import Lexo.Features.Practice.Keyboard

Rectangle {
    color: "white"
    property int presses: 0

    MouseArea {
        objectName: "under"
        anchors.fill: parent
        onPressed: parent.presses += 1
    }

    HandSilhouetteView {
        objectName: "hands"
        width: 14.5 * 40
        height: 5 * 40
        unit: 40
    }
}
)";

// Reads one point on the palm and one on an index fingertip while the opacity and the target
// change, so the resting shape and the highlight can be told apart.
TEST_F(OnScreenKeyboardViewTest, RestingHandsFadeWithTheirOpacityButTheHighlightStaysAndClicksPassThroughXcb)
{
    QQuickItem *root = loader.loadItemText(kHandsScene, {}, 580, 200);
    auto *hands = find("hands");
    // At a unit of 40 the palm point is (99.6, 184) and the fingertip (210, 100), the latter at
    // half height of the third row.
    const QPointF palm(2.49 * 40, 4.6 * 40);
    const QPointF indexTip(5.25 * 40, 2.5 * 40);

    hands->setProperty("restOpacity", 1.0);
    EXPECT_NE(pixel(palm), QColor(Qt::white));
    // The wide tolerance only asks for something close to the outline colour, as the pixel need
    // not have that exact shade.
    EXPECT_TRUE(keyboardColorNear(pixel(indexTip), LexoColor::outlineVariant(), 60));

    hands->setProperty("nextTarget", keyboardTarget("key_f"));
    hands->setProperty("restOpacity", 0.0);
    // At rest opacity 0 the palm is gone and the background shows, while the finger for the target
    // keeps its full colour. The highlight therefore must not be scaled by this opacity.
    EXPECT_EQ(pixel(palm), QColor(Qt::white));
    EXPECT_TRUE(keyboardColorNear(pixel(indexTip), LexoColor::primary()));

    // A target that matches no key lights no finger, so with the resting hands invisible nothing
    // is left to see at the fingertip.
    hands->setProperty("nextTarget", keyboardTarget("key_ß"));
    EXPECT_EQ(pixel(indexTip), QColor(Qt::white));

    loader.click(hands);
    // The click is aimed at the hands but has to arrive at the MouseArea below them exactly once.
    EXPECT_EQ(root->property("presses").toInt(), 1);
}

// The finger guide, counting the changed pictures the scene took of it.
class CountedHands final : public HandSilhouetteView {
public:
    int paints = 0;

    void pictureShown() override { ++paints; }
};

// Hides the guide through its parent, changes its target several times and shows it again. The
// count must stay still while it is hidden and rise by one afterwards, however many targets went
// by.
TEST_F(OnScreenKeyboardViewTest, HiddenHandsPaintNothingAndShowTheLatestTargetOnceShownXcb)
{
    QQuickItem *root = loader.loadItemText(kHandsScene, {}, 580, 200);
    // Frames of a window not yet shown are drawn afresh, every item painted again.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    // The scene's own hands lie at the same place and would mix with the pixels read below.
    find("hands")->setVisible(false);
    // Hiding this parent hides the guide without touching the guide's own visible property. Both
    // objects are on the stack, and as the guide is declared later it is destroyed before its
    // parent.
    QQuickItem holder(root);
    CountedHands hands;
    hands.setParentItem(&holder);
    hands.setSize(QSizeF(580, 200));
    hands.setUnit(40);
    // With the resting hands invisible, a fingertip reads as either the highlight or plain white.
    hands.setRestOpacity(0);
    hands.setNextTarget(keyboardTarget("key_f").value<KeyTarget>());
    const QPointF leftIndexTip(5.25 * 40, 2.5 * 40);
    const QPointF rightIndexTip(8.25 * 40, 2.5 * 40);
    EXPECT_TRUE(keyboardColorNear(pixel(leftIndexTip), LexoColor::primary()));
    // Taken as the baseline instead of assuming a fixed number, since the first frames may take
    // more than one picture.
    const int shownPaints = hands.paints;
    ASSERT_GT(shownPaints, 0);

    holder.setVisible(false);
    // Ends on key_j, which uses the other index finger, so the picture shown later can be told
    // from the one for key_f. A frame is grabbed after each change to give the hidden guide a
    // chance to paint.
    for (const char *key : { "key_j", "key_d", "key_j" }) {
        hands.setNextTarget(keyboardTarget(key).value<KeyTarget>());
        (void)loader.window()->grabWindow();
    }
    EXPECT_EQ(hands.paints, shownPaints) << "a hidden guide follows its target without painting";

    holder.setVisible(true);
    // The first frame after showing must already have dropped the old highlight at (210, 100) and
    // have the new one at (330, 100).
    EXPECT_EQ(pixel(leftIndexTip), QColor(Qt::white));
    EXPECT_TRUE(keyboardColorNear(pixel(rightIndexTip), LexoColor::primary()));
    EXPECT_EQ(hands.paints, shownPaints + 1);
}

// Compares whole pictures exactly, so a repeated target has to give the same pixels no matter
// which targets were shown in between.
TEST_F(OnScreenKeyboardViewTest, HandsReachingForAKeyAgainLookAsTheyDidTheFirstTimeXcb)
{
    (void)loader.loadItemText(kHandsScene, {}, 580, 200);
    auto *hands = find("hands");
    const auto drawn = [&](const char *key) {
        hands->setProperty("nextTarget", keyboardTarget(key));
        return loader.window()->grabWindow();
    };
    const QImage first = drawn("key_f");
    const QImage other = drawn("key_j");
    // Makes the comparisons below meaningful: if the two targets looked alike, returning the wrong
    // picture would go unnoticed.
    EXPECT_NE(other, first);
    // Four other targets come between the first and second visits, so the guide has to come back
    // to pictures it has long since replaced.
    for (const char *key : { "key_q", "key_p", "key_a", "key_b" })
        (void)drawn(key);
    EXPECT_EQ(drawn("key_f"), first);
    EXPECT_EQ(drawn("key_j"), other);
}

// The hands are offset by (13, 7) in a larger window, so item and window coordinates differ, and
// confusing the two would shift the drawing.
const QByteArray kPlacedHandsScene = R"(
import QtQuick
import Lexo.Features.Practice.Keyboard

Rectangle {
    color: "white"

    HandSilhouetteView {
        objectName: "hands"
        x: 13
        y: 7
        width: 14.5 * 40
        height: 5 * 40
        unit: 40
    }
}
)";

// The window with the hands drawn afresh for one target, in a window of their own.
QImage handsDrawnAfresh(const QVariant &target)
{
    // The target is set before the first grab, so this picture does not depend on an earlier
    // target. The grab is returned as an image and outlives the local window.
    test::QmlLoader fresh;
    fresh.loadItemText(kPlacedHandsScene, {}, 600, 220);
    fresh.find<QQuickItem>("hands")->setProperty("nextTarget", target);
    return fresh.window()->grabWindow();
}

// Keeps one window through the whole sequence and compares it after each target with a window that
// has known no other. Parts of an earlier finger left behind would show as a difference.
TEST_F(OnScreenKeyboardViewTest, HandsFollowingKeyAfterKeyLookAsIfDrawnAfreshForEachXcb)
{
    (void)loader.loadItemText(kPlacedHandsScene, {}, 600, 220);
    auto *hands = find("hands");
    // Same hand, other hand, a reach, the thumb, a shifted key, home again, nothing.
    const QList<QVariant> targets { keyboardTarget("key_f"), keyboardTarget("key_d"), keyboardTarget("key_j"),
        keyboardTarget("key_q"), keyboardTarget("space"), keyboardTarget("key_p", "shiftL"), keyboardTarget("key_f"),
        QVariant() };
    (void)loader.window()->grabWindow();
    for (const QVariant &target : targets) {
        // The last target is an invalid QVariant, for which value() gives a default KeyTarget, so
        // reading the key ID is still valid there.
        SCOPED_TRACE(target.value<KeyTarget>().keyID.toStdString());
        hands->setProperty("nextTarget", target);
        const QImage shown = loader.window()->grabWindow();
        EXPECT_EQ(shown, handsDrawnAfresh(target));
    }
}

} // namespace
} // namespace lexo
