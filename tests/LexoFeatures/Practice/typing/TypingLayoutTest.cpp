/*
 * Checks the geometry and colours of the typing view as plain values, without painting.
 * TypingMetrics supplies the font measures; TypingStreamLayout turns them and the view's size into
 * the characters that fit, the scroll offset and the range of rows to build. TypingLineLayout then
 * places the words, return glyph and caret inside one row and picks each cell's colours from the
 * state of a TypingEngine. Expected values are mostly written as formulas over the measured sizes,
 * so they hold for whatever the font measures.
 */
#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoFeatures/Practice/typing/TypingLineLayout.h"
#include "LexoFeatures/Practice/typing/TypingMetrics.h"
#include "LexoFeatures/Practice/typing/TypingStreamLayout.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include <algorithm>
#include <optional>

namespace lexo {
namespace {

using Status = TypingEngine::CharStatus;

// Replaces the alpha and does not multiply it, so a colour that is already translucent takes the
// new opacity outright.
QColor typingFaded(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

TEST(TypingMetricsTest, MeasuresTheMonospacedFontOnce)
{
    // QFontInfo reports the font really in use, not the one asked for, so a silent fallback to
    // another family fails here.
    EXPECT_EQ(QFontInfo(TypingMetrics::characterFont()).family(), QStringLiteral("DejaVu Sans Mono"));
    const TypingMetrics::Measure &m = TypingMetrics::measured();
    EXPECT_GT(m.charWidth, 10);
    EXPECT_GT(m.ascent, 20);
    EXPECT_GT(m.lineHeight, m.ascent);
    // A row is 18 above the text, the text line, and 20 more below it; the line layout's own
    // height covers only the first two.
    EXPECT_DOUBLE_EQ(m.rowHeight, m.lineHeight + 18 + 20);
    // The same address means that callers share one stored measurement.
    EXPECT_EQ(&TypingMetrics::measured(), &m);
}

// The fit is the width less both insets, divided by the character width and cut towards zero: (700
// - 64) / 18 = 35.3 gives 35, and (40 - 64) / 18 = -1.3 gives -1. The reported width is two less,
// the room the return glyph takes, but at least 8; the box is the reported width plus those two,
// so at least 10 characters.
TEST(TypingStreamLayoutTest, FitsReportsAndBoxesTheLine)
{
    const struct {
        double width;
        qsizetype fit, reported;
        double box;
    } rows[] = {
        { 700, 35, 33, 35 * 18 },
        { 64 + 18 * 10.9, 10, 8, 10 * 18 },
        { 64 + 18 * 11, 11, 9, 11 * 18 },
        { 40, -1, 8, 10 * 18 },
        { 0, -3, 8, 10 * 18 },
    };
    for (const auto &row : rows) {
        TypingStreamLayout::Input input;
        input.width = row.width;
        input.height = 400;
        input.hInset = 32;
        input.charWidth = 18;
        input.rowHeight = TypingMetrics::measured().rowHeight;
        input.lineCount = 3;
        const TypingStreamLayout layout = TypingStreamLayout::make(input);
        EXPECT_EQ(layout.fit, row.fit) << row.width;
        EXPECT_EQ(layout.reported, row.reported) << row.width;
        EXPECT_DOUBLE_EQ(layout.boxWidth, row.box) << row.width;
    }
}

// The target offset is the current line's top less 42 % of the height, here 210, and at least 0.
// The top fade equals the shown offset up to 64. The rows built reach two row heights beyond the
// view on both sides, and the first is held at 0.
TEST(TypingStreamLayoutTest, HoldsTheCurrentLineAt42PercentOnceScrolledAndBuildsTwoRowsAround)
{
    const double row = TypingMetrics::measured().rowHeight;
    const double height = 500;
    const struct {
        qsizetype currentLine;
        std::optional<double> rendered;
        double shown, topFade;
        qsizetype first, last;
    } rows[] = {
        // Line 0: nothing scrolled, nothing faded at the top.
        { 0, std::nullopt, 0, 0, 0, qsizetype((500 + 2 * row) / row) },
        { 2, std::nullopt, std::max(0.0, 2 * row - 0.42 * height),
            std::min(std::max(0.0, 2 * row - 0.42 * height), 64.0), 0,
            qsizetype((std::max(0.0, 2 * row - 0.42 * height) + 500 + 2 * row) / row) },
        { 20, std::nullopt, 20 * row - 210, 64, qsizetype((20 * row - 210 - 2 * row) / row),
            qsizetype((20 * row - 210 + 500 + 2 * row) / row) },
        // A glide under way shows its own offset.
        { 20, 30.0, 30, 30, 0, qsizetype((30 + 500 + 2 * row) / row) },
    };
    for (const auto &r : rows) {
        TypingStreamLayout::Input input;
        input.width = 700;
        input.height = height;
        input.hInset = 32;
        input.charWidth = TypingMetrics::measured().charWidth;
        input.rowHeight = row;
        input.lineCount = 40;
        input.currentLine = r.currentLine;
        input.renderedOffset = r.rendered;
        const TypingStreamLayout layout = TypingStreamLayout::make(input);
        SCOPED_TRACE(r.currentLine);
        EXPECT_DOUBLE_EQ(layout.targetOffset, std::max(0.0, double(r.currentLine) * row - 0.42 * height));
        EXPECT_DOUBLE_EQ(layout.shownOffset, r.shown);
        EXPECT_DOUBLE_EQ(layout.topFade, r.topFade);
        EXPECT_EQ(layout.firstVisible, r.first);
        EXPECT_EQ(layout.lastVisible, r.last);
        // Near the start the offset is held at 0 and the line stands higher than 42 %, so the
        // position is checked only far down.
        if (!r.rendered && r.currentLine == 20) {
            EXPECT_NEAR(double(r.currentLine) * row - layout.shownOffset, 0.42 * height, 1e-9);
        }
    }
    // A negative height turns the usual formulas round: the target is 3 + 0.42 * 10 = 7.2 rows,
    // which would give 5 as first row and 0 as last. The layout must fall back to the current
    // line.
    TypingStreamLayout::Input flat;
    flat.height = -10 * row;
    flat.rowHeight = row;
    flat.lineCount = 5;
    flat.currentLine = 3;
    const TypingStreamLayout layout = TypingStreamLayout::make(flat);
    EXPECT_EQ(layout.firstVisible, 3) << "without room only the current line is built";
    EXPECT_EQ(layout.lastVisible, 3);
}

// Held high (the pinned card lies below), the current line stands 64 below the view's top whatever
// its index: the first line too, with nothing faded above it.
TEST(TypingStreamLayoutTest, HeldHighTheCurrentLineStandsUnderTheTopFadeFromTheFirstLine)
{
    const double row = TypingMetrics::measured().rowHeight;
    const struct {
        qsizetype currentLine;
        double topFade;
        qsizetype first;
    } rows[] = {
        { 0, 0, 0 },
        { 1, std::clamp(row - 64, 0.0, 64.0), 0 },
        { 20, 64, qsizetype((20 * row - 64 - 2 * row) / row) },
    };
    for (const auto &r : rows) {
        TypingStreamLayout::Input input;
        input.width = 700;
        input.height = 300;
        input.hInset = 32;
        input.charWidth = TypingMetrics::measured().charWidth;
        input.rowHeight = row;
        input.lineCount = 40;
        input.currentLine = r.currentLine;
        input.holdsLineHigh = true;
        const TypingStreamLayout layout = TypingStreamLayout::make(input);
        SCOPED_TRACE(r.currentLine);
        EXPECT_DOUBLE_EQ(double(r.currentLine) * row - layout.shownOffset, 64);
        EXPECT_DOUBLE_EQ(layout.topFade, r.topFade);
        EXPECT_EQ(layout.firstVisible, r.first);
        EXPECT_GE(layout.lastVisible, r.currentLine + 2);
    }
}

// The current chunk is 3. Chunks 1 and 5 are both two away yet styled differently, so passed and
// coming chunks follow separate rules. Hovering restores only the hovered chunk: 6 becomes plain
// while 1 stays as it was. With the last argument false the blur is 0 and the second value is
// unchanged.
TEST(TypingStreamLayoutTest, StylesRowsByTheirChunk)
{
    using Style = TypingStreamLayout::RowStyle;
    const struct {
        qsizetype chunk;
        std::optional<qsizetype> hovered;
        Style blurred, plain;
    } rows[] = {
        { 3, std::nullopt, { 0, 1 }, { 0, 1 } },
        { 6, 6, { 0, 1 }, { 0, 1 } },
        { 4, std::nullopt, { 0, 0.82 }, { 0, 0.82 } },
        { 1, std::nullopt, { 1, 0.55 }, { 0, 0.55 } },
        { 1, 6, { 1, 0.55 }, { 0, 0.55 } },
        { 5, std::nullopt, { 2.5, 0.42 }, { 0, 0.42 } },
    };
    for (const auto &row : rows) {
        EXPECT_EQ(TypingStreamLayout::rowStyle(row.chunk, 3, row.hovered, true), row.blurred) << row.chunk;
        EXPECT_EQ(TypingStreamLayout::rowStyle(row.chunk, 3, row.hovered, false), row.plain) << row.chunk;
    }
}

TEST(TypingLineLayoutTest, LaysWordsIntoColumnsWithTheReturnGlyphAndTheCaret)
{
    const TypingMetrics::Measure &m = TypingMetrics::measured();
    const double w = m.charWidth;
    TypingEngine engine(QStringLiteral("go to  it"), 0);
    engine.type(QStringLiteral("g"));
    const TypingLineLayout layout = TypingLineLayout::make(engine, true, w, m.ascent, m.lineHeight);
    // Each column holds word index, first character, end (exclusive), x and width. A word takes
    // one following space with it, so "go " is 0 to 3; the second space at index 6 belongs to no
    // column but still takes up its width, which is why "it" starts at 7 w.
    const QList<TypingLineLayout::Column> columns {
        { 0, 0, 3, 0, 3 * w },
        { 1, 3, 6, 3 * w, 3 * w },
        { 2, 7, 9, 7 * w, 2 * w },
    };
    EXPECT_EQ(layout.columns, columns);
    EXPECT_EQ(layout.returnGlyph, QRectF(9 * w, 18, 2 * w, m.lineHeight));
    ASSERT_TRUE(layout.caret);
    // The cursor is on character 1. The caret is a bar 2 high, 6 below the baseline and inset by 1
    // on each side of its cell.
    EXPECT_EQ(*layout.caret, QRectF(w + 1, m.ascent + 18 + 6, w - 2, 2));
    EXPECT_DOUBLE_EQ(layout.width, 11 * w);
    EXPECT_DOUBLE_EQ(layout.height, 18 + m.lineHeight);

    const TypingLineLayout oneWord
        = TypingLineLayout::make(TypingEngine(QStringLiteral("hello"), 0), false, w, m.ascent, m.lineHeight);
    EXPECT_EQ(oneWord.columns, (QList<TypingLineLayout::Column> { { 0, 0, 5, 0, 5 * w } }));
    EXPECT_FALSE(oneWord.caret) << "only the line being typed has a caret";

    TypingEngine done(QStringLiteral("ab"), 0);
    done.type(QStringLiteral("a"));
    done.type(QStringLiteral("b"));
    // A finished line has no character under the cursor, so there is no caret even though the line
    // is active.
    EXPECT_FALSE(TypingLineLayout::make(done, true, w, m.ascent, m.lineHeight).caret);
    EXPECT_EQ(TypingLineLayout::make(done, true, 1.5, m.ascent, m.lineHeight).caret, std::nullopt);
    TypingEngine narrow(QStringLiteral("ab"), 0);
    // The inset would give 1.5 - 2 = -0.5, so the width is held at 1 or more.
    EXPECT_DOUBLE_EQ(TypingLineLayout::make(narrow, true, 1.5, m.ascent, m.lineHeight).caret->width(), 1);
}

TEST(TypingLineLayoutTest, ColoursCellsByWhatHappenedAtThem)
{
    // "a b": a typed wrong, erased, retyped right; then the space typed wrong; cursor on b.
    TypingEngine engine(QStringLiteral("a bc"), 0);
    engine.type(QStringLiteral("x"));
    engine.backspace();
    engine.type(QStringLiteral("a"));
    engine.type(QStringLiteral("y"));
    using Style = TypingLineLayout::CellStyle;
    // Cell 0 is right but was once wrong, hence the faint red behind it. Cell 2 is under the
    // cursor and stands out only while the line is active.
    const QColor muted = LexoColor::mutedText();
    const struct {
        qsizetype index;
        bool active;
        Style style;
    } rows[] = {
        { 0, true, { LexoColor::success(), typingFaded(LexoColor::danger(), 0.12) } },
        { 1, true, { LexoColor::onError(), LexoColor::danger() } },
        { 2, true, { LexoColor::onSurface(), std::nullopt } },
        { 2, false, { muted, std::nullopt } },
        { 3, true, { muted, std::nullopt } },
    };
    for (const auto &row : rows)
        EXPECT_EQ(TypingLineLayout::cellStyle(engine, row.index, row.active), row.style) << row.index << row.active;

    // Characters skipped by the start offset look like pending ones. The space at index 3 is
    // fainter because it is drawn as a visible sign, which should not compete with the letters.
    TypingEngine jumped(QStringLiteral("one two"), 4);
    EXPECT_EQ(TypingLineLayout::cellStyle(jumped, 0, true), (Style { muted, std::nullopt }));
    EXPECT_EQ(TypingLineLayout::cellStyle(jumped, 3, true), (Style { typingFaded(muted, 0.45), std::nullopt }));
    EXPECT_EQ(TypingLineLayout::cellStyle(jumped, 4, true), (Style { LexoColor::onSurface(), std::nullopt }));
    TypingEngine clean(QStringLiteral("a"), 0);
    clean.type(QStringLiteral("a"));
    EXPECT_EQ(TypingLineLayout::cellStyle(clean, 0, false), (Style { LexoColor::success(), std::nullopt }));
    EXPECT_EQ(TypingLineLayout::shownCharacter(QStringLiteral(" ")), QStringLiteral("\u2423"));
    EXPECT_EQ(TypingLineLayout::shownCharacter(QStringLiteral("é")), QStringLiteral("é"));
}

TEST(TypingLineLayoutTest, ColoursTheReturnGlyphAndTheSpeeds)
{
    // While the first flag is false the second makes no difference.
    EXPECT_EQ(TypingLineLayout::returnGlyphColor(false, true), typingFaded(LexoColor::mutedText(), 0.3));
    EXPECT_EQ(TypingLineLayout::returnGlyphColor(false, false), typingFaded(LexoColor::mutedText(), 0.3));
    EXPECT_EQ(TypingLineLayout::returnGlyphColor(true, true), LexoColor::primary());
    EXPECT_EQ(TypingLineLayout::returnGlyphColor(true, false), typingFaded(LexoColor::success(), 0.4));
    // The limit is exclusive: 60 is still plain, 61 is highlighted.
    EXPECT_EQ(TypingLineLayout::speedColor(60), LexoColor::onSurfaceVariant());
    EXPECT_EQ(TypingLineLayout::speedColor(61), LexoColor::primary());
    EXPECT_EQ(TypingLineLayout::unitColor(), typingFaded(LexoColor::onSurfaceVariant(), 0.6));
}

} // namespace
} // namespace lexo
