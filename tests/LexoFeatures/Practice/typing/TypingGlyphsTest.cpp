/*
 * Compares text drawn through TypingGlyphs, which keeps layouts for reuse, with the same text
 * drawn directly by QPainter, pixel for pixel. Both go through one helper that paints the text
 * twice, so that a first drawing and a repeated one are covered in the same picture.
 */
#include "LexoFeatures/Practice/typing/TypingGlyphs.h"
#include "LexoFeatures/Practice/typing/TypingMetrics.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>

namespace lexo {
namespace {

// A white picture with `draw` called twice, side by side (the second time from what was kept),
// at fractional baselines, with `font` set on the painter.
QImage typingGlyphsPicture(const QFont &font, const std::function<void(QPainter &, QPointF)> &draw)
{
    QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QColor(30, 90, 200));
    // The two x positions have different fractions, so a kept layout has to be placed afresh and
    // not reuse the first subpixel position.
    draw(painter, QPointF(3.25, 40));
    draw(painter, QPointF(100.5, 40));
    return image;
}

TEST(TypingGlyphsTest, DrawsEachTextAsQPainterDrawsItAndKeepsItsLayout)
{
    struct Case {
        const char *name;
        QFont font;
        QString text;
    };
    QFont speedFont = TypingMetrics::speedFont();
    const QList<Case> cases {
        { "a letter", TypingMetrics::characterFont(), QStringLiteral("g") },
        { "the space's sign", TypingMetrics::characterFont(), QStringLiteral("\u2423") },
        { "the return glyph", TypingMetrics::characterFont(), QStringLiteral(" \u21B5") },
        { "an accented letter", TypingMetrics::characterFont(), QStringLiteral("\u00E9") },
        { "a character from a fallback font", TypingMetrics::characterFont(), QStringLiteral("\u4E2D") },
        { "a speed", speedFont, QStringLiteral("128") },
        { "the unit", TypingMetrics::unitFont(), QStringLiteral("WPM") },
    };
    // One object serves all cases, so layouts kept for earlier fonts and texts must not turn up in
    // later ones.
    TypingGlyphs glyphs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage expected = typingGlyphsPicture(
            c.font, [&](QPainter &painter, QPointF baseline) { painter.drawText(baseline, c.text); });
        const QImage drawn = typingGlyphsPicture(
            c.font, [&](QPainter &painter, QPointF baseline) { glyphs.draw(&painter, c.font, baseline, c.text); });
        EXPECT_EQ(drawn, expected);
        // Guards the comparison above: two blank pictures would be equal too, so the text must
        // have left some mark.
        EXPECT_NE(drawn, typingGlyphsPicture(c.font, [](QPainter &, QPointF) {}));
    }
}

} // namespace
} // namespace lexo
