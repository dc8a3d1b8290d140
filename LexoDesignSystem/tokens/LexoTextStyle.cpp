/*
 * Turns the type rows of the design tokens into text styles and a style into a QFont. fromRow
 * copies a row's numbers and maps its weight text through weightFromToken; the named styles keep
 * the result. font then lays a style over the application font, and overhang measures that font.
 * The application font must therefore be set before either is used.
 */
#include "LexoDesignSystem/tokens/LexoTextStyle.h"

#include "design-tokens/LexoTokens.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextBoundaryFinder>

namespace lexo {

namespace {

// The view copies nothing, so the token's characters must outlive it.
QStringView view(LexoTokens::Text text)
{
    return QStringView(text.data(), qsizetype(text.size()));
}

LexoTextStyle fromRow(const LexoTokens::TypeRow &row)
{
    return LexoTextStyle { row.size, row.lineHeight, LexoTextStyle::weightFromToken(view(row.weight)), row.tracking };
}

int graphemeCount(const QString &text)
{
    // Counts what a reader sees as characters: an "e" followed by a combining accent is two code
    // units but one grapheme. The finder returns -1 past the end, so empty text counts 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

// clang-format off
const LexoTextStyle &LexoTextStyle::display() { static const LexoTextStyle s = fromRow(LexoTokens::textDisplay); return s; }
// Like its neighbours, built on the first call and kept until the program ends, so the returned
// reference stays valid.
const LexoTextStyle &LexoTextStyle::title1() { static const LexoTextStyle s = fromRow(LexoTokens::textTitle1); return s; }
const LexoTextStyle &LexoTextStyle::title2() { static const LexoTextStyle s = fromRow(LexoTokens::textTitle2); return s; }
const LexoTextStyle &LexoTextStyle::titleEmphasis() { static const LexoTextStyle s = fromRow(LexoTokens::textTitleEmphasis); return s; }
const LexoTextStyle &LexoTextStyle::headline() { static const LexoTextStyle s = fromRow(LexoTokens::textHeadline); return s; }
const LexoTextStyle &LexoTextStyle::body() { static const LexoTextStyle s = fromRow(LexoTokens::textBody); return s; }
const LexoTextStyle &LexoTextStyle::bodyStrong() { static const LexoTextStyle s = fromRow(LexoTokens::textBodyStrong); return s; }
const LexoTextStyle &LexoTextStyle::label() { static const LexoTextStyle s = fromRow(LexoTokens::textLabel); return s; }
const LexoTextStyle &LexoTextStyle::caption() { static const LexoTextStyle s = fromRow(LexoTokens::textCaption); return s; }
const LexoTextStyle &LexoTextStyle::overline() { static const LexoTextStyle s = fromRow(LexoTokens::textOverline); return s; }
const LexoTextStyle &LexoTextStyle::displayLight() { static const LexoTextStyle s = fromRow(LexoTokens::textDisplayLight); return s; }
// clang-format on

const LexoTextStyle &LexoTextStyle::forLength(const QString &text)
{
    // 12 characters still get display, 13 to 25 get title1, and 26 or more get title2.
    const int count = graphemeCount(text);
    if (count < 13)
        return display();
    if (count < 26)
        return title1();
    return title2();
}

QFont::Weight LexoTextStyle::weightFromToken(QStringView token)
{
    static constexpr std::pair<std::u16string_view, QFont::Weight> weights[] = {
        { u"100", QFont::Thin },
        { u"200", QFont::ExtraLight },
        { u"300", QFont::Light },
        { u"400", QFont::Normal },
        { u"500", QFont::Medium },
        { u"600", QFont::DemiBold },
        { u"700", QFont::Bold },
        { u"800", QFont::ExtraBold },
        { u"900", QFont::Black },
    };
    // The text must match exactly, so "450" or "bold" falls through to the normal weight.
    for (const auto &[text, weight] : weights) {
        if (token == QStringView(text.data(), qsizetype(text.size())))
            return weight;
    }
    return QFont::Normal;
}

QFont LexoTextStyle::font() const
{
    // Starting from the application font keeps its families, which a style does not name.
    QFont font = QGuiApplication::font();
    // Qt takes whole pixel sizes only, so 12.5 becomes 13.
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

double LexoTextStyle::overhang() const
{
    const double natural = std::ceil(QFontMetricsF(font()).height());
    // If the natural line rounds up to 22 and the style has line height 18 and size 13, the
    // overhang is 4. A line height below the size is replaced by the size.
    return std::max(natural - std::ceil(std::max(lineHeight, size)), 0.0);
}

} // namespace lexo
