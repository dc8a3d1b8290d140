/*
 * Builds the drill's fonts and derives its cell and row sizes from the character font, through the
 * shared measured() result.
 */
#include "LexoFeatures/Practice/typing/TypingMetrics.h"

#include <QFontMetricsF>

namespace lexo {

namespace {

QFont typingFont(int pixelSize, QFont::Weight weight)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

QFont TypingMetrics::characterFont()
{
    return typingFont(30, QFont::Normal);
}

QFont TypingMetrics::speedFont()
{
    return typingFont(12, QFont::Bold);
}

QFont TypingMetrics::unitFont()
{
    return typingFont(7, QFont::Normal);
}

TypingMetrics::Measure TypingMetrics::measure(const QFont &font)
{
    const QFontMetricsF metrics(font);
    Measure measure;
    // In a monospaced font the advance of one digit serves as the cell width for other characters.
    measure.charWidth = metrics.horizontalAdvance(QStringLiteral("0"));
    measure.ascent = metrics.ascent();
    measure.lineHeight = metrics.ascent() + metrics.descent();
    measure.rowHeight = measure.lineHeight + labelHeight + labelSpacing + rowGap;
    return measure;
}

const TypingMetrics::Measure &TypingMetrics::measured()
{
    // Measured on the first call and kept for the process, so a QGuiApplication must exist by
    // then, as font metrics need one.
    static const Measure once = measure(characterFont());
    return once;
}

} // namespace lexo
