/*
 * Text styles are checked at three levels: the sizes, weights and line heights that labels report,
 * the font faces that the text layout really picks for mixed scripts, and the pixels drawn in a
 * grabbed window. The label tests load the same QML scene and find each label by its style's name,
 * while the face test works on the LexoTextStyle fonts without a scene. The expected families need
 * Noto Sans CJK SC and DejaVu Sans to be installed.
 */
#include "DesignSystemQmlFixture.h"

#include "LexoDesignSystem/tokens/LexoTextStyle.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QQuickItem>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

namespace lexo {
namespace {

using LexoTextTest = test::DesignSystemQmlTest;

TEST_F(LexoTextTest, StylesSetSizeWeightAndALineEvery18PointsForBody)
{
    // The width of 1040 and the scene's own layout decide where text wraps, so the line count
    // below depends on them.
    ASSERT_NE(loader.loadItem(testQml(QStringLiteral("TextStyles.qml")), {}, 1040, 400), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));

    QQuickItem *twoLines = find("twoLines");
    ASSERT_NE(twoLines, nullptr);
    EXPECT_EQ(twoLines->property("lineCount").toInt(), 2);
    EXPECT_EQ(twoLines->height(), 36); // two body lines 18 apart
    EXPECT_EQ(twoLines->property("textFormat").toInt(), int(Qt::PlainText));

    // Heights are those of single-line labels, so each equals one line of its style and not the
    // font's natural height.
    struct Case {
        const char *name;
        int pixelSize;
        int weight;
        double height;
    };
    const Case cases[] = {
        { "style_display", 32, QFont::DemiBold, 38 },
        { "style_titleEmphasis", 22, QFont::Bold, 28 },
        { "style_body", 13, QFont::Normal, 18 },
        { "style_label", 12, QFont::Medium, 16 },
        { "style_caption", 11, QFont::Normal, 14 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem *label = find(c.name);
        ASSERT_NE(label, nullptr);
        const QFont font = label->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(label->height(), c.height);
    }
    // Chinese and Latin in the simplified Chinese face, the IPA letters falling through to DejaVu Sans.
    const QFont font = find("style_body")->property("font").value<QFont>();
    // Order matters: the first family is tried first, and the second serves characters the first
    // lacks.
    EXPECT_EQ(font.families(), (QStringList { QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans") }));
    // families() only repeats what was requested; QFontInfo tells which face was matched, so a
    // missing font is noticed here.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans CJK SC"));
    capture(QStringLiteral("styles"));
}

// Returns the faces used to draw the text. The line gets no width, so it takes in the whole text
// without wrapping; the layout then yields separate glyph runs for different faces, and the set
// keeps each family once.
QSet<QString> familiesOfRuns(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QSet<QString> families;
    for (const QGlyphRun &run : layout.glyphRuns())
        families.insert(run.rawFont().familyName());
    return families;
}

TEST_F(LexoTextTest, LatinInsideChineseSharesTheChineseFaceAndIpaFallsThroughToDejaVu)
{
    struct Case {
        const char *text;
        QSet<QString> families;
    };
    const QString cjk = QStringLiteral("Noto Sans CJK SC");
    const QString dejaVu = QStringLiteral("DejaVu Sans");
    const Case cases[] = {
        { "保存到 Work 词库 · 12 个词", { cjk } }, { "Typing 练习 Ctrl+R", { cjk } },
        { "/ˌpɜːsɪˈvɪə/", { dejaVu, cjk } }, // slashes and "s" in one face, the IPA letters in the other
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The sets must match exactly, so a third face slipping in fails as much as a missing one.
        // Three styles are tried because size and weight could change which face is matched.
        for (const LexoTextStyle *style :
            { &LexoTextStyle::body(), &LexoTextStyle::display(), &LexoTextStyle::caption() })
            EXPECT_EQ(familiesOfRuns(style->font(), QString::fromUtf8(c.text)), c.families);
    }
}

TEST_F(LexoTextTest, EveryStyleKeepsItsInkInsideItsLineBox)
{
    // The labels are stacked 6 apart on a plain surface: a style whose glyphs hang below (or above) its
    // box draws into the gap.
    ASSERT_NE(loader.loadItem(testQml(QStringLiteral("TextStyles.qml")), {}, 1040, 400), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    const QImage image = loader.window()->grabWindow();
    // The pixel at (2, 2) stands for the bare surface, so no label may cover that corner.
    const QColor surface = image.pixelColor(2, 2);
    // Tells whether a row from top up to, but not including, bottom holds a pixel clearly unlike
    // the surface. Columns span only the text's implicit width. The three channel differences are
    // added: 20 + 20 + 20 = 60 still counts as surface, 61 is ink. Rows are clamped to the image,
    // so a label at the very top has an empty range above it and no ink there.
    const auto inkInRows = [&](QQuickItem *label, int top, int bottom) {
        const QRectF box = label->mapRectToScene(QRectF(0, 0, label->implicitWidth(), 1));
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
            for (int x = int(box.left()); x < int(box.right()); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - surface.red()) + std::abs(pixel.green() - surface.green())
                        + std::abs(pixel.blue() - surface.blue())
                    > 60)
                    return true;
            }
        }
        return false;
    };
    for (const char *name :
        { "style_display", "style_displayLight", "style_title1", "style_titleEmphasis", "style_title2",
            "style_headline", "style_bodyStrong", "style_body", "style_label", "style_overline", "style_caption" }) {
        SCOPED_TRACE(name);
        QQuickItem *label = find(name);
        ASSERT_NE(label, nullptr);
        const QRectF box = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
        EXPECT_EQ(box.height(), label->property("lineHeight").toDouble());
        // Without ink inside the box, the two checks after it would pass for a label that was
        // never drawn.
        EXPECT_TRUE(inkInRows(label, int(box.top()), int(box.bottom()))) << "nothing drawn";
        // Only the 6 rows of the gap are searched. For a box from 40 to 58, these are rows 58 to
        // 63 below and 34 to 39 above, so neighbouring labels stay out of the search.
        EXPECT_FALSE(inkInRows(label, int(box.bottom()), int(box.bottom()) + 6)) << "ink below the box";
        EXPECT_FALSE(inkInRows(label, int(box.top()) - 6, int(box.top()))) << "ink above the box";
    }
}

} // namespace
} // namespace lexo
