/*
 * Checks two segmented pickers in one scene, one with three string values and one with two boolean
 * values: their layout, the look of chosen and unchosen segments, and choosing by mouse and
 * keyboard. SetUp loads the scene for every test, so the tests start from its initial selection.
 * Choices are read back from properties of the scene's root, where kindWrites and singleUseWrites
 * also count choices that change nothing. The look is checked through expectChosen, which passes
 * each segment of a picker to expectSegment.
 */
#include "DesignSystemQmlFixture.h"

#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoDesignSystem/tokens/LexoTextStyle.h"

#include <QColor>
#include <QFont>

namespace lexo {
namespace {

class LexoSegmentedPickerTest : public test::DesignSystemQmlTest {
protected:
    // The base SetUp runs before the scene is loaded. A failed ASSERT here makes GoogleTest skip
    // the test body, so the tests can use root unchecked.
    void SetUp() override
    {
        DesignSystemQmlTest::SetUp();
        root = loader.loadItem(testQml(QStringLiteral("SegmentedPicker.qml")), {}, 360, 140);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    }
    // Child names such as segmentFill and segmentLabel are the same in every segment, so the
    // search starts from the segment and not from the root.
    [[nodiscard]] QQuickItem *part(const char *segment, const char *name) const
    {
        return find(segment)->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    [[nodiscard]] bool focusRingShown(const char *segment) const { return part(segment, "focusRing")->isVisible(); }
    // The chosen segment: a surface fill with a hairline border and its label in the label style;
    // the others: no fill, no border, a caption.
    void expectSegment(const char *name, bool chosen) const
    {
        SCOPED_TRACE(name);
        QQuickItem *fill = part(name, "segmentFill");
        QQuickItem *label = part(name, "segmentLabel");
        const QColor fillColour = fill->property("color").value<QColor>();
        // In QML the border is a grouped property, reached as an object of its own whose width is
        // then read by name.
        const QObject *border = fill->property("border").value<QObject *>();
        const QFont font = label->property("font").value<QFont>();
        const LexoTextStyle &style = chosen ? LexoTextStyle::label() : LexoTextStyle::caption();
        if (chosen) {
            EXPECT_EQ(fillColour, LexoColor::surface());
            EXPECT_EQ(border->property("width").toReal(), 1);
        } else {
            // Alpha alone decides here: a fully transparent fill shows nothing whatever its other
            // channels hold.
            EXPECT_EQ(fillColour.alpha(), 0);
            EXPECT_EQ(border->property("width").toReal(), 0);
        }
        EXPECT_EQ(font.pixelSize(), int(style.size));
        EXPECT_EQ(font.weight(), style.weight);
        EXPECT_EQ(
            label->property("color").value<QColor>(), chosen ? LexoColor::onSurface() : LexoColor::onSurfaceVariant());
    }
    // Goes through all the names, so it fails both when the chosen segment is not marked and when
    // another one still is. The names are C strings and are compared by their text, not by
    // pointer.
    void expectChosen(const std::vector<const char *> &names, const char *chosen) const
    {
        for (const char *name : names)
            expectSegment(name, qstrcmp(name, chosen) == 0);
    }

    QQuickItem *root = nullptr;
    const std::vector<const char *> kinds { "kind_WORD", "kind_PHRASE", "kind_SENTENCE" };
    const std::vector<const char *> lifetimes { "lasting", "single" };
};

TEST_F(LexoSegmentedPickerTest, TheSegmentsShareTheTrackEvenlyInsideItsInset)
{
    struct Case {
        const char *picker;
        std::vector<const char *> segments;
        qreal width;
    };
    // The inset of 2 at either end takes 4 off the track, and the rest is divided without
    // rounding: (300 - 4) / 3 is about 98.67 and (201 - 4) / 2 is 98.5.
    const Case cases[] = {
        { "kinds", kinds, (300.0 - 4) / 3 },
        { "lifetime", lifetimes, (201.0 - 4) / 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picker);
        QQuickItem *track = find(c.picker);
        EXPECT_EQ(track->height(), 32);
        EXPECT_EQ(track->property("color").value<QColor>(), LexoColor::surfaceContainer());
        for (size_t i = 0; i < c.segments.size(); ++i) {
            SCOPED_TRACE(c.segments[i]);
            QQuickItem *segment = find(c.segments[i]);
            const QPointF at = segment->mapToItem(track, QPointF());
            EXPECT_DOUBLE_EQ(segment->width(), c.width);
            EXPECT_EQ(segment->height(), 28);
            // Segments follow each other without a gap. In the lifetime picker the second one
            // starts at 2 + 98.5 = 100.5.
            EXPECT_DOUBLE_EQ(at.x(), 2 + qreal(i) * c.width);
            EXPECT_EQ(at.y(), 2);
        }
    }
}

TEST_F(LexoSegmentedPickerTest, TheSegmentEqualToTheSelectionIsFilledAndAClickChoosesEvenWhenChosen)
{
    expectChosen(kinds, "kind_PHRASE");
    // A false value is a value like any other: it is matched, not taken for "none".
    expectChosen(lifetimes, "lasting");
    capture(QStringLiteral("initial"));

    loader.click(find("kind_SENTENCE"));
    EXPECT_EQ(root->property("kind").toString(), QStringLiteral("SENTENCE"));
    expectChosen(kinds, "kind_SENTENCE");
    loader.click(find("kind_SENTENCE"));
    // The second click hit the segment already chosen and is still reported, so there are two
    // writes for one change.
    EXPECT_EQ(root->property("kindWrites").toInt(), 2);

    loader.click(find("single"));
    EXPECT_EQ(root->property("singleUse"), QVariant(true));
    expectChosen(lifetimes, "single");
    loader.click(find("lasting"));
    EXPECT_EQ(root->property("singleUse"), QVariant(false));
    expectChosen(lifetimes, "lasting");
    // The other picker is left as it was.
    expectChosen(kinds, "kind_SENTENCE");
    EXPECT_EQ(root->property("kindWrites").toInt(), 2);
}

TEST_F(LexoSegmentedPickerTest, TabWalksTheSegmentsWithARingAndSpaceReturnOrEnterChoose)
{
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(find("kind_WORD")->hasActiveFocus());
    EXPECT_TRUE(focusRingShown("kind_WORD"));
    // The ring follows the segment's corners from outside it.
    QQuickItem *ring = part("kind_WORD", "focusRing");
    EXPECT_EQ(ring->property("radius").toReal(), 4 + 3);
    expectChosen(kinds, "kind_PHRASE"); // focus alone chooses nothing
    capture(QStringLiteral("focused"));

    loader.key(Qt::Key_Space);
    EXPECT_EQ(root->property("kind").toString(), QStringLiteral("WORD"));

    struct Step {
        const char *segment;
        Qt::Key key;
        QVariant kind;
        QVariant singleUse;
    };
    // The rows stand in focus order, since each step presses Tab once. Every row gives both root
    // properties as they must be after its key, so a key that also touched the other picker would
    // show.
    const Step steps[] = {
        { "kind_PHRASE", Qt::Key_Return, QStringLiteral("PHRASE"), false },
        { "kind_SENTENCE", Qt::Key_Enter, QStringLiteral("SENTENCE"), false },
        { "lasting", Qt::Key_Space, QStringLiteral("SENTENCE"), false },
        { "single", Qt::Key_Return, QStringLiteral("SENTENCE"), true },
    };
    // Focus is still on this segment from the first Tab, so its ring must vanish in the first
    // step.
    const char *previous = "kind_WORD";
    for (const Step &step : steps) {
        SCOPED_TRACE(step.segment);
        loader.key(Qt::Key_Tab);
        ASSERT_TRUE(find(step.segment)->hasActiveFocus());
        EXPECT_TRUE(focusRingShown(step.segment));
        EXPECT_FALSE(focusRingShown(previous));
        loader.key(step.key);
        EXPECT_EQ(root->property("kind"), step.kind);
        EXPECT_EQ(root->property("singleUse"), step.singleUse);
        previous = step.segment;
    }
    expectChosen(lifetimes, "single");
    // Other keys pass on.
    loader.key(Qt::Key_A);
    // The two writes are Space on lasting, which repeated the value already set, and Return on
    // single.
    EXPECT_EQ(root->property("singleUseWrites").toInt(), 2);
}

} // namespace
} // namespace lexo
