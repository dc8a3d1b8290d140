/*
 * Checks how a phonetic string is cut into word, space and liaison segments, and how those become
 * styled runs and finally HTML. Runs come by two routes: from word tokens, which carry their own
 * stress and link flags, and from a plain transcription with an optional stress list that is
 * fitted to its words. Expected runs are built with the small helpers below, so a table row reads
 * as the sequence drawn. Each row is traced by its text or name, and a failed expectation does not
 * stop the rows after it.
 */
#include "LexoCards/IPAStressText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

using IPAStressTextKind = IPAStressText::SegKind;
using IpaRun = IPAStressText::Run;

// The two flags are positional: the first marks stressed text, the second a liaison mark. Ordinary
// text, spaces and the enclosing slashes set neither.
IpaRun plain(const QString &text)
{
    return { text, false, false };
}
IpaRun bold(const QString &text)
{
    return { text, true, false };
}
// A liaison mark is never bold, even when it stands inside a stressed token.
const IpaRun link { u"‿"_s, false, true };

// White space is gathered into one segment, while each liaison mark stands alone: two spaces give
// one segment, two marks give two. Tabs, no-break and ideographic spaces count as white space, and
// slashes stay with the word they touch.
TEST(IPAStressText, Segments)
{
    const struct {
        QString text;
        QList<IPAStressText::Seg> segments;
    } cases[] = {
        { u"a‿‿b"_s,
            { { u"a"_s, IPAStressTextKind::word }, { u"‿"_s, IPAStressTextKind::liaison },
                { u"‿"_s, IPAStressTextKind::liaison }, { u"b"_s, IPAStressTextKind::word } } },
        { u"‿x"_s, { { u"‿"_s, IPAStressTextKind::liaison }, { u"x"_s, IPAStressTextKind::word } } },
        { u"a  b"_s,
            { { u"a"_s, IPAStressTextKind::word }, { u"  "_s, IPAStressTextKind::space },
                { u"b"_s, IPAStressTextKind::word } } },
        { u"/ðə ˈkæt/"_s,
            { { u"/ðə"_s, IPAStressTextKind::word }, { u" "_s, IPAStressTextKind::space },
                { u"ˈkæt/"_s, IPAStressTextKind::word } } },
        { u" \u3000a\u00A0\t"_s,
            { { u" \u3000"_s, IPAStressTextKind::space }, { u"a"_s, IPAStressTextKind::word },
                { u"\u00A0\t"_s, IPAStressTextKind::space } } },
        // A zero-width space is not white space; a combining mark joins the character before it.
        { u"a\u200Bb"_s, { { u"a\u200Bb"_s, IPAStressTextKind::word } } },
        { u"e\u0303 x"_s,
            { { u"e\u0303"_s, IPAStressTextKind::word }, { u" "_s, IPAStressTextKind::space },
                { u"x"_s, IPAStressTextKind::word } } },
        { QString(), {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IPAStressText::segments(c.text), c.segments);
    }
}

// The runs are enclosed in slashes even without tokens, and neighbours are joined by a plain
// space, or by the liaison mark when the earlier token links onward.
TEST(IPAStressText, RunsFromWordTokens)
{
    const struct {
        const char *name;
        // A token is its text, then whether it is stressed, then whether it links to the next one.
        QList<IPAWordToken> words;
        QList<IpaRun> runs;
    } cases[] = {
        { "linked then stressed", { { u"ðə"_s, false, true }, { u"ˈæpl"_s, true, false } },
            { plain(u"/"_s), plain(u"ðə"_s), link, bold(u"ˈæpl"_s), plain(u"/"_s) } },
        { "liaison inside a stressed token", { { u"ə‿ˈbaʊt"_s, true, false } },
            { plain(u"/"_s), bold(u"ə"_s), link, bold(u"ˈbaʊt"_s), plain(u"/"_s) } },
        { "no tokens", {}, { plain(u"/"_s), plain(u"/"_s) } },
        { "last linkAfter adds nothing", { { u"a"_s, false, false }, { u"b"_s, false, true } },
            { plain(u"/"_s), plain(u"a"_s), plain(u" "_s), plain(u"b"_s), plain(u"/"_s) } },
        { "spaces stay in the run", { { u" a b"_s, true, false } }, { plain(u"/"_s), bold(u" a b"_s), plain(u"/"_s) } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IPAStressText::runs(c.words), c.runs);
    }
}

// Stress is matched by position, and only when the list has as many entries as the transcription
// has words. With two words, a list of one, three or no entries is dropped whole, not applied in
// part.
TEST(IPAStressText, RunsFromATranscriptionApplyStressOnlyWhenItFits)
{
    // The spelling is not compared: in the row with a‿b the second entry, "cat", makes "b" bold.
    const QList<LexoStressSpec> theCat { { u"the"_s, false }, { u"cat"_s, true } };
    const struct {
        const char *name;
        QString ipa;
        std::optional<QList<LexoStressSpec>> stress;
        QList<IpaRun> runs;
    } cases[] = {
        { "fits", u"/ðə ˈkæt/"_s, theCat, { plain(u"/ðə"_s), plain(u" "_s), bold(u"ˈkæt/"_s) } },
        { "one entry", u"/ðə ˈkæt/"_s, QList<LexoStressSpec> { { u"cat"_s, true } },
            { plain(u"/ðə"_s), plain(u" "_s), plain(u"ˈkæt/"_s) } },
        { "three entries", u"/ðə ˈkæt/"_s, theCat + QList<LexoStressSpec> { { u"x"_s, true } },
            { plain(u"/ðə"_s), plain(u" "_s), plain(u"ˈkæt/"_s) } },
        { "empty list", u"/ðə ˈkæt/"_s, QList<LexoStressSpec> {},
            { plain(u"/ðə"_s), plain(u" "_s), plain(u"ˈkæt/"_s) } },
        { "no list, liaison still marked", u"ðə‿æpl"_s, std::nullopt, { plain(u"ðə"_s), link, plain(u"æpl"_s) } },
        { "liaison is not a word", u"a‿b"_s, theCat, { plain(u"a"_s), link, bold(u"b"_s) } },
        { "edges kept", u" x "_s, std::nullopt, { plain(u" "_s), plain(u"x"_s), plain(u" "_s) } },
        { "empty", QString(), std::nullopt, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IPAStressText::runs(c.ipa, c.stress), c.runs);
    }
}

TEST(IPAStressText, HtmlEscapesRunsAndKeepsSpaces)
{
    // The text holds markup, an ampersand and doubled spaces: the first two must come out escaped,
    // and the outer white-space:pre keeps the spaces HTML would collapse. Plain runs get no span
    // of their own, and the given colour goes to the liaison mark alone.
    const QString html = IPAStressText::html({ plain(u" <i>a</i>  "_s), bold(u"&b"_s), link }, u"#F59E0B"_s);
    EXPECT_EQ(html,
        u"<span style=\"white-space:pre\"> &lt;i&gt;a&lt;/i&gt;  <span style=\"font-weight:700\">&amp;b</span>"
        "<span style=\"font-weight:600;color:#F59E0B\">‿</span></span>"_s);
}

} // namespace
} // namespace lexo
