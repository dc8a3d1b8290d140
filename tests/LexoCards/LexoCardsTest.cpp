/*
 * Checks which tags a card shows, in what order, and with what label and tone. Preferences drop
 * and order the tags before the limit cuts the list; each tag that is left then becomes a label
 * with a tone. The filtering tests compare list keys only, while the tests of labels build tags
 * with names, kinds and bands.
 */
#include "LexoCards/LexoCards.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// Sets only the list key, which is what the preferences are matched against; the other fields keep
// their defaults.
LexiconTag tag(const QString &key)
{
    LexiconTag t;
    t.listKey = key;
    return t;
}

// Keeps order and repeats, so a wrong order or a lost duplicate shows in the comparison.
QStringList keys(const QList<LexiconTag> &tags)
{
    QStringList result;
    for (const LexiconTag &t : tags)
        result.append(t.listKey);
    return result;
}

// An enabled preference also ranks its key by its place in the list.
CardTagPref on(const QString &key)
{
    return CardTagPref::make(key, true);
}
CardTagPref off(const QString &key)
{
    return CardTagPref::make(key, false);
}

// An off entry removes its key wherever it stands among the on entries. A key listed more than
// once ranks by its last position, so on A, on B, on A puts B before A. Tags without a preference
// follow the listed ones in their given order.
TEST(LexoCards, FilteredTagsFollowThePreferences)
{
    const QList<LexiconTag> abc { tag(u"A"_s), tag(u"B"_s), tag(u"C"_s) };
    const struct {
        const char *name;
        QList<CardTagPref> prefs;
        // Counts tags, not keys, and applies after the disabled ones are gone: with A off and a
        // limit of 2, B and C are shown. In the row with B given twice and a limit of 3, both B
        // tags come first, C fills the last place and A is cut.
        qsizetype limit;
        QList<LexiconTag> tags;
        QStringList expected;
    } cases[] = {
        { "no preferences", {}, 2, abc, { u"A"_s, u"B"_s } },
        { "no preferences, few tags", {}, 5, abc, { u"A"_s, u"B"_s, u"C"_s } },
        { "listed order", { on(u"B"_s), on(u"A"_s) }, 2, abc, { u"B"_s, u"A"_s } },
        { "disabled, unlisted stay", { off(u"A"_s) }, 2, abc, { u"B"_s, u"C"_s } },
        { "listed before unlisted", { on(u"C"_s) }, 2, abc, { u"C"_s, u"A"_s } },
        { "a later off wins", { on(u"A"_s), on(u"B"_s), off(u"A"_s) }, 2, { tag(u"A"_s), tag(u"B"_s) }, { u"B"_s } },
        { "an earlier off wins too", { off(u"A"_s), on(u"A"_s) }, 2, abc, { u"B"_s, u"C"_s } },
        { "last position of a repeated key", { on(u"A"_s), on(u"B"_s), on(u"A"_s) }, 3, abc,
            { u"B"_s, u"A"_s, u"C"_s } },
        { "same key kept twice, before unlisted", { on(u"B"_s) }, 3,
            { tag(u"C"_s), tag(u"B"_s), tag(u"A"_s), tag(u"B"_s) }, { u"B"_s, u"B"_s, u"C"_s } },
        { "limit 0", { on(u"A"_s) }, 0, abc, {} },
        { "limit 0 without preferences", {}, 0, abc, {} },
        { "no tags", { on(u"A"_s) }, 2, {}, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keys(LexoCards::filteredTags(c.prefs, c.limit, c.tags)), c.expected);
    }
}

// Two tags share a key, so only their names can tell whether ordering swapped them; comparing keys
// would not notice.
TEST(LexoCards, SameKeyTagsKeepTheirGivenOrder)
{
    LexiconTag first = tag(u"B"_s);
    first.displayName = LexiconTag::DisplayName { std::nullopt, u"一"_s };
    LexiconTag second = tag(u"B"_s);
    second.displayName = LexiconTag::DisplayName { std::nullopt, u"二"_s };
    // Z is given first but has no preference, so both B tags go ahead of it and the limit of 2
    // cuts it.
    const auto specs = LexoCards::tagSpecs({ on(u"B"_s) }, 2, { tag(u"Z"_s), first, second });
    EXPECT_EQ(specs, (QList<LexoTagSpec> { { u"一"_s, LexoTagTone::neutral }, { u"二"_s, LexoTagTone::neutral } }));
}

// The label is taken from the first source that applies: non-empty bands of a band tag, the
// Chinese name even if empty, the English name, then the list key. The tone is chosen apart from
// the label: the exact key "scenario" gives accent, otherwise membership gives info, and the
// remaining rows are neutral.
TEST(LexoCards, TagSpecLabelsAndTones)
{
    using Name = LexiconTag::DisplayName;
    // Passing nullopt leaves a field unset, which is a different case from an empty band list or a
    // name without texts.
    const auto make = [](QString key, std::optional<LexiconTag::Kind> kind, std::optional<QStringList> bands,
                          std::optional<Name> name) {
        LexiconTag t;
        t.listKey = std::move(key);
        t.kind = kind;
        t.bands = std::move(bands);
        t.displayName = std::move(name);
        return t;
    };
    const auto band = LexiconTag::Kind::band;
    const auto membership = LexiconTag::Kind::membership;
    const struct {
        const char *name;
        LexiconTag tag;
        LexoTagSpec spec;
    } cases[] = {
        { "bands", make(u"longman"_s, band, QStringList { u"S1"_s, u"W2"_s }, Name { u"L"_s, u"朗文"_s }),
            { u"口语S1 书面W2"_s, LexoTagTone::neutral } },
        { "empty bands fall back to the name", make(u"longman"_s, band, QStringList {}, Name { u"L"_s, u"朗文"_s }),
            { u"朗文"_s, LexoTagTone::neutral } },
        { "bands of a membership tag are not read",
            make(u"cet4"_s, membership, QStringList { u"S1"_s }, Name { std::nullopt, u"四级"_s }),
            { u"四级"_s, LexoTagTone::info } },
        { "scenario wins over membership",
            make(u"scenario"_s, membership, std::nullopt, Name { u"Travel"_s, u"旅行"_s }),
            { u"旅行"_s, LexoTagTone::accent } },
        { "scenario is case-sensitive", make(u"Scenario"_s, std::nullopt, std::nullopt, std::nullopt),
            { u"Scenario"_s, LexoTagTone::neutral } },
        { "empty zh wins", make(u"k"_s, std::nullopt, std::nullopt, Name { u"en"_s, u""_s }),
            { u""_s, LexoTagTone::neutral } },
        { "en without zh", make(u"k"_s, std::nullopt, std::nullopt, Name { u"en"_s, std::nullopt }),
            { u"en"_s, LexoTagTone::neutral } },
        { "name without texts", make(u"k"_s, std::nullopt, std::nullopt, Name {}), { u"k"_s, LexoTagTone::neutral } },
        { "no name", make(u"k"_s, membership, std::nullopt, std::nullopt), { u"k"_s, LexoTagTone::info } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LexoTagSpec spec = LexoCards::tagSpec(c.tag);
        // Label and tone are compared separately, so a failure tells which of the two choices went
        // wrong.
        EXPECT_EQ(spec.label, c.spec.label);
        EXPECT_EQ(spec.tone, c.spec.tone);
    }
}

// A leading capital S or W gets the prefix for spoken or written and the code itself is kept, so
// S1 becomes 口语S1. Lower-case codes, a letter S further in and the empty code come back unchanged.
TEST(LexoCards, FrequencyBadgeLabel)
{
    const struct {
        QString code;
        QString label;
    } cases[] = {
        { u"S1"_s, u"口语S1"_s },
        { u"S3"_s, u"口语S3"_s },
        { u"W1"_s, u"书面W1"_s },
        { u"W3"_s, u"书面W3"_s },
        { u"w1"_s, u"w1"_s },
        { u"s2"_s, u"s2"_s },
        { u"XS1"_s, u"XS1"_s },
        { u""_s, u""_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LexoCards::frequencyBadgeLabel(c.code), c.label);
}

} // namespace
} // namespace lexo
