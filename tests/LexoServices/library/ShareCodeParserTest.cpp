/*
 * Checks how ShareCodeParser finds a share code in pasted text. Tables of inputs fix the rules for
 * the accepted forms (a pass-phrase between hash signs, a share link, a whole text that is a code
 * or a slug) and for folding look-alike characters. A seeded random test then feeds it broken
 * Unicode, path fragments and very long strings, and passes each result it gets to isWellFormed,
 * which states independently what a result may look like.
 */
#include "LexoServices/library/ShareCodeParser.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <optional>

namespace lexo {
namespace {

using namespace Qt::StringLiterals;

// `expected` is empty when the parser must find nothing.
struct Case {
    QString input;
    std::optional<QString> expected;
};

QString repeated(const QString &piece, int times)
{
    return piece.repeated(times);
}

// The rows also fix the precedence: a pass-phrase between hash signs beats a link in the same
// text, and the link is used when the hash form does not normalise.
TEST(ShareCodeParser, ParsesPassPhrasesLinksAndBareSlugs)
{
    // Sixteen of these are 32 code units, so the rows using it show that a bare slug is measured
    // in visible characters and not in QString::size().
    const QString eAcute = QStringLiteral("e\u0301"); // two code points, one character
    // Folding by example: in `oilu1234`, o becomes 0, i and l become 1 and u becomes V, giving
    // `011V1234`. A link slug that cannot be folded stays as typed, so `abcd_234` keeps its case
    // and underscore. Link slugs have limits as well: the seven characters of `abc1234` are
    // refused, and a run of 40 is cut to its first 32.
    const Case cases[] = {
        { u""_s, std::nullopt },
        { u" \n\t\u3000 "_s, std::nullopt },
        // Pass-phrase between hash signs, anywhere in the text.
        { u"快来导入我的词库 #ABCD2345# 复制整段打开"_s, u"ABCD2345"_s },
        { u"# ABCD2345 #"_s, u"ABCD2345"_s },
        { u"#\u3000ABCD2345\u00A0#"_s, u"ABCD2345"_s },
        { u"#abcd2345#"_s, u"ABCD2345"_s },
        { u"#abcd-2345#"_s, u"ABCD2345"_s },
        { u"#AB-CD-23-45#"_s, u"ABCD2345"_s },
        { u"#oilu1234#"_s, u"011V1234"_s },
        // A space inside the code is no hash match, and the hash signs keep the whole text from normalising.
        { u"#ABCD 2345#"_s, std::nullopt },
        // The whole text as a pass-phrase.
        { u"abcd 2345"_s, u"ABCD2345"_s },
        { u"ABCD-2345"_s, u"ABCD2345"_s },
        { u"  abcd\n2345  "_s, u"ABCD2345"_s },
        { u"ABCD234"_s, std::nullopt },
        { u"ABCD23456"_s, std::nullopt },
        { u"ABCD234!"_s, std::nullopt },
        // Links: the raw slug, unless it is itself a pass-phrase.
        { u"https://lexo.example/share/Ab3_dE5-fG7hJ9kL"_s, u"Ab3_dE5-fG7hJ9kL"_s },
        { u"打开 https://lexo.example/share/Ab3_dE5-fG7hJ9kL?from=mac 导入"_s, u"Ab3_dE5-fG7hJ9kL"_s },
        { u"https://lexo.example/share/abcd2345"_s, u"ABCD2345"_s },
        { u"https://lexo.example/share/oilu1234"_s, u"011V1234"_s },
        { u"https://lexo.example/share/abcd_234"_s, u"abcd_234"_s },
        { u"https://lexo.example/share/abc1234"_s, std::nullopt },
        { QString(u"https://lexo.example/share/" + repeated(u"a1"_s, 20)), repeated(u"a1"_s, 16) },
        // Both forms: the pass-phrase when it normalises, else the link.
        { u"#ABCD2345# https://lexo.example/share/Zz9_zz9_zz9_zz9_"_s, u"ABCD2345"_s },
        { u"#ABCD 2345# https://lexo.example/share/Zz9_zz9_zz9_zz9_"_s, u"Zz9_zz9_zz9_zz9_"_s },
        // Bare slugs: exactly sixteen characters of letters, numbers, "_" and "-".
        { u"Ab3_dE5-fG7hJ9kL"_s, u"Ab3_dE5-fG7hJ9kL"_s },
        { u" Ab3_dE5-fG7hJ9kL\n"_s, u"Ab3_dE5-fG7hJ9kL"_s },
        { u"Ab3_dE5-fG7hJ9k"_s, std::nullopt },
        { u"Ab3_dE5-fG7hJ9kLm"_s, std::nullopt },
        { u"Ab3_dE5-fG7hJ9k!"_s, std::nullopt },
        { u"一二三四五六七八九十甲乙丙丁戊己"_s, u"一二三四五六七八九十甲乙丙丁戊己"_s },
        { repeated(eAcute, 16), repeated(eAcute, 16) },
        { repeated(eAcute, 17), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(ShareCodeParser::parse(c.input), c.expected);
    }
}

// normalize works on the whole string, unlike parse, which searches it. Unicode white space such
// as U+2028 is dropped like a blank, while other foreign characters make the result empty instead
// of being skipped.
TEST(ShareCodeParser, NormalizeFoldsLookAlikesAndDropsOnlyWhiteSpaceAndHyphens)
{
    const Case cases[] = {
        { u"oilu-1234"_s, u"011V1234"_s },
        { u"a b\tc\u2028d 2 3 4 5"_s, u"ABCD2345"_s },
        { u"ABCD\u20132345"_s, std::nullopt }, // an en dash is not a hyphen-minus
        { u"ABCD2345#"_s, std::nullopt },
        { u"ABCDÉ345"_s, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(ShareCodeParser::normalize(c.input), c.expected);
    }
    // Ten digits and 26 letters less the four excluded ones make 32.
    EXPECT_EQ(ShareCodeParser::alphabet().size(), 32);
    for (const QChar excluded : u"ILOU"_s)
        EXPECT_FALSE(ShareCodeParser::alphabet().contains(excluded));
}

// What any result may look like: a pass-phrase, a link slug, or a bare slug of letters and numbers.
bool isWellFormed(const QString &result)
{
    // The same 32 characters written out by hand, so a wrong alphabet in the parser cannot also
    // hide the error here.
    static const QRegularExpression passPhrase(QStringLiteral("^[0-9A-HJKMNP-TV-Z]{8}$"));
    static const QRegularExpression linkSlug(QStringLiteral("^[A-Za-z0-9_-]{8,32}$"));
    if (passPhrase.match(result).hasMatch() || linkSlug.match(result).hasMatch())
        return true;
    // Reached by bare slugs that are not plain ASCII. It rejects control characters, white space
    // and lone surrogates before the text is split into clusters.
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.category() == QChar::Other_Control || c.isSpace())
            return false;
        // Steps over the low half of a valid pair; otherwise the next turn would take it for a
        // lone surrogate.
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    // Walks from boundary to boundary until toNextBoundary returns -1. `start` trails `end`, so
    // each turn sees one visible character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, result);
    int clusters = 0;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; start = end, end = finder.toNextBoundary()) {
        // Just the first code point must be a letter, number, `_` or `-`; combining marks after it
        // belong to the same character, as in an e followed by U+0301. toUcs4 joins surrogate
        // pairs first, so letters outside the basic plane are judged whole.
        const char32_t first = QStringView(result).mid(start, end - start).toUcs4().constFirst();
        if (!(QChar::isLetter(first) || QChar::isNumber(first) || first == U'_' || first == U'-'))
            return false;
        ++clusters;
    }
    return clusters == 16;
}

// Builds one input by joining random parts of five kinds. The fixed pieces hold the markers the
// parser looks for, so near misses of real codes and links come up as well as noise.
QString hostileString(QRandomGenerator &random)
{
    static const QStringList pieces = {
        u"#"_s,
        u"/share/"_s,
        u"../"_s,
        u".."_s,
        u"%2F"_s,
        u"%00"_s,
        u"-"_s,
        u"_"_s,
        u" "_s,
        u"\u3000"_s,
        u"\r\n"_s,
        u"\u2028"_s,
        u"\u0301"_s,
        u"\u200D"_s,
        u"😀"_s,
        u"中文"_s,
        u"oilu"_s,
        u"ABCD"_s,
        u"2345"_s,
        u"ß"_s,
        u"ﬁ"_s,
        u"\\"_s,
        u"?"_s,
        u"\uFEFF"_s,
    };
    QString text;
    // The upper bound is exclusive, so there are 1 to 23 parts.
    const int parts = int(random.bounded(1, 24));
    for (int p = 0; p < parts; ++p) {
        switch (random.bounded(5)) {
        case 0:
            text += pieces.at(random.bounded(pieces.size()));
            break;
        case 1: // control characters
            text += QChar(char16_t(random.bounded(0x20)));
            break;
        case 2: // unpaired or reversed surrogates
            // A high and a low half may land side by side by chance and form a valid pair.
            text += QChar(char16_t(random.bounded(0xD800, 0xE000)));
            break;
        case 3: // any code unit of the basic plane
            text += QChar(char16_t(random.bounded(0x10000)));
            break;
        default: { // a run from the share alphabets
            // Includes I, L, O and U in both cases, so folding is exercised too. With up to 19
            // characters, a run can be long enough for a pass-phrase or a bare slug.
            static const QString ascii = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-"_s;
            const int run = int(random.bounded(1, 20));
            for (int i = 0; i < run; ++i)
                text += ascii.at(random.bounded(ascii.size()));
        }
        }
    }
    return text;
}

TEST(ShareCodeParser, HostileInputNeverCrashesNorYieldsAForeignCharacter)
{
    // The fixed seed gives the same inputs on each run, so a failure can be reproduced.
    QRandomGenerator random(20240611);
    QList<QString> inputs;
    for (int i = 0; i < 10'000; ++i)
        inputs.append(hostileString(random));
    // 1,048,576 code units. These inputs aim at slow searching: endless openings, long gaps and
    // markers that nearly match. The divisors 9 and 6 are the lengths of the repeated pieces, so
    // those inputs come to 1,048,572 units.
    const int huge = 1 << 20;
    inputs += {
        QString(huge, u'#'),
        QString(u"#" + QString(huge, u' ') + u"ABCD2345"),
        QString(u"/share/" + QString(huge, u'a')),
        QString(huge, u'\u3000'),
        QString(huge, QChar(char16_t(0xD800))),
        repeated(u"#ABCD2345"_s, huge / 9),
        repeated(u"../%2F"_s, huge / 6),
    };
    int found = 0;
    for (const QString &input : std::as_const(inputs)) {
        const std::optional<QString> result = ShareCodeParser::parse(input);
        // A refusal is a valid outcome for such input; what matters is the form of the results
        // that do come back.
        if (!result)
            continue;
        ++found;
        EXPECT_TRUE(isWellFormed(*result))
            << "input of " << input.size() << " code units gave " << result->toStdString();
    }
    // The generator is meant to reach the accepting paths too, not only the refusals.
    EXPECT_GT(found, 100);
}

} // namespace
} // namespace lexo
