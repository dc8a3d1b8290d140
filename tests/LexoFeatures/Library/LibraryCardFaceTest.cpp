/*
 * Turns library words into card faces and checks what the card would display: the content kind,
 * the frequency label, the tag chips, the fallback gloss and the stress marks. The static helpers
 * are tried first, on plain values. The later tests go through LibraryCardFace::of, which combines
 * a word with the chip preferences for each content type. Their words start from one bare "take
 * off" word and get just the fields under test, so a wrong result points to one cause.
 */
#include "LexoFeatures/Library/LibraryCardFace.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// The first part of the display name stays unset, so the chip labels compared below come from the
// `zh` text.
LexiconTag cardFaceTag(const QString &key, const QString &zh)
{
    LexiconTag tag;
    tag.listKey = key;
    tag.displayName = LexiconTag::DisplayName { std::nullopt, zh };
    return tag;
}

// Tags, frequency, translations, meanings and stress tokens keep their defaults here; a test sets
// those it needs, and the bare word serves as the "nothing given" case.
LibraryWordResponse cardFaceWord(const QString &contentType)
{
    LibraryWordResponse word;
    word.id = u"w"_s;
    word.content = u"take off"_s;
    word.contentType = contentType;
    return word;
}

// The case of the letters does not matter, and an empty or unlisted type counts as a word: "IDIOM"
// gives the kind word and is then asked for as "WORD".
TEST(LibraryCardFace, KindFollowsTheUpperCasedContentType)
{
    const struct {
        const char *contentType;
        LexoGlossContentType kind;
        const char *detailType;
    } cases[] = {
        { "PHRASE", LexoGlossContentType::phrase, "PHRASE" },
        { "phrase", LexoGlossContentType::phrase, "PHRASE" },
        { "Sentence", LexoGlossContentType::sentence, "SENTENCE" },
        { "WORD", LexoGlossContentType::word, "WORD" },
        { "", LexoGlossContentType::word, "WORD" },
        { "IDIOM", LexoGlossContentType::word, "WORD" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contentType);
        const LexoGlossContentType kind = LibraryCardFace::kindOf(QString::fromUtf8(c.contentType));
        EXPECT_EQ(kind, c.kind);
        // The detail type is made from the kind, not from the given string, so "phrase" comes out
        // as "PHRASE" and an unlisted type does not pass through.
        EXPECT_EQ(LibraryCardFace::detailContentType(kind), QString::fromUtf8(c.detailType));
    }
}

// "LONGMAN_W2" becomes "W2", while "W3", which has no prefix, stays as it is. An empty band gives
// no label, just as an absent one does, and a sentence has none even for a band that gives "S1" on
// a word.
TEST(LibraryCardFace, FrequencyLabelDropsThePrefixAndNeverShowsForSentences)
{
    const struct {
        const char *name;
        LexoGlossContentType kind;
        std::optional<QString> frequency;
        std::optional<QString> label;
    } cases[] = {
        { "spoken band", LexoGlossContentType::word, u"LONGMAN_S1"_s, u"S1"_s },
        { "written band of a phrase", LexoGlossContentType::phrase, u"LONGMAN_W2"_s, u"W2"_s },
        { "no prefix", LexoGlossContentType::word, u"W3"_s, u"W3"_s },
        { "empty", LexoGlossContentType::word, u""_s, std::nullopt },
        { "absent", LexoGlossContentType::word, std::nullopt, std::nullopt },
        { "sentence", LexoGlossContentType::sentence, u"LONGMAN_S1"_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are optionals, so an empty label would not pass for a missing one.
        EXPECT_EQ(LibraryCardFace::frequencyLabelOf(c.kind, c.frequency), c.label);
    }
}

// A tag switched off is left out, tags listed in the preferences come before the others, and the
// result is cut to two. A tag without a preference, such as ielts, is still shown, behind the
// listed ones.
TEST(LibraryCardFace, ChipsFollowThePreferencesOfTheWordsKind)
{
    CardTagPrefsByType prefs;
    prefs.word = { CardTagPref::make(u"core"_s, false), CardTagPref::make(u"scenario"_s, true) };
    // The sentence preferences stay at their default, which makes the SENTENCE row the case
    // without preferences. For phrases scenario is off, so core and ielts remain in the order
    // given.
    prefs.phrase = { CardTagPref::make(u"scenario"_s, false) };
    const QList<LexiconTag> tags { cardFaceTag(u"core"_s, u"核心"_s), cardFaceTag(u"scenario"_s, u"旅行"_s),
        cardFaceTag(u"ielts"_s, u"雅思"_s) };
    const struct {
        const char *contentType;
        QStringList labels;
    } cases[] = {
        { "WORD", { u"旅行"_s, u"雅思"_s } }, // core off, scenario first, at most two
        { "PHRASE", { u"核心"_s, u"雅思"_s } },
        { "SENTENCE", { u"核心"_s, u"旅行"_s } }, // no preferences: the first two as given
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contentType);
        LibraryWordResponse word = cardFaceWord(QString::fromUtf8(c.contentType));
        word.tags = tags;
        // The band is set in every row, yet no row expects an "S2" chip: the frequency does not
        // take one of the two places.
        word.frequency = u"LONGMAN_S2"_s;
        QStringList labels;
        for (const LexoTagSpec &chip : LibraryCardFace::of(word, prefs).tagChips)
            labels.append(chip.label);
        EXPECT_EQ(labels, c.labels);
    }
    // Without tags there are no chips, and a word keeps its frequency label for the bottom row.
    const LibraryCardFace bare = LibraryCardFace::of(cardFaceWord(u"WORD"_s), prefs);
    EXPECT_TRUE(bare.tagChips.isEmpty());
    EXPECT_EQ(LibraryCardFace::of(cardFaceWord(u"WORD"_s), CardTagPrefsByType::decode(u"[]"_s)).tagChips.size(), 0);
}

// The fallback gloss takes the first meaning, then the primary translation, then an empty text. A
// part of speech comes only with a meaning, so the other two cases have none.
TEST(LibraryCardFace, FallbackGlossAndStressMarks)
{
    LibraryWordResponse withMeanings = cardFaceWord(u"WORD"_s);
    withMeanings.primaryTranslation = u"起飞"_s;
    // The first meaning differs from the primary translation and the second repeats it, so
    // choosing the wrong source changes the result.
    withMeanings.meanings
        = QList<LibraryMeaning> { { u"v."_s, u"脱下"_s, std::nullopt }, { std::nullopt, u"起飞"_s, {} } };
    LibraryWordResponse withPrimary = cardFaceWord(u"WORD"_s);
    withPrimary.primaryTranslation = u"起飞"_s;
    // A list that holds no meaning must lead on to the primary translation instead of ending the
    // search with an empty gloss.
    withPrimary.meanings = QList<LibraryMeaning> {};
    const LibraryWordResponse bare = cardFaceWord(u"WORD"_s);
    const struct {
        const char *name;
        LibraryWordResponse word;
        QString translation;
        std::optional<QString> partOfSpeech;
    } cases[] = {
        { "first meaning", withMeanings, u"脱下"_s, u"v."_s },
        { "empty meanings: the primary translation", withPrimary, u"起飞"_s, std::nullopt },
        { "nothing", bare, u""_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LibraryCardFace face = LibraryCardFace::of(c.word, {});
        EXPECT_EQ(face.fallbackTranslation, c.translation);
        EXPECT_EQ(face.fallbackPartOfSpeech, c.partOfSpeech);
    }

    // A token names its stress flag first and its text second; the expected LexoStressSpec has
    // them the other way round.
    const QList<StressToken> tokens { { true, u"Take"_s }, { false, u"off"_s } };
    LibraryWordResponse sentence = cardFaceWord(u"SENTENCE"_s);
    sentence.stressTokens = tokens;
    LibraryWordResponse phrase = cardFaceWord(u"PHRASE"_s);
    phrase.stressTokens = tokens;
    LibraryWordResponse silent = cardFaceWord(u"SENTENCE"_s);
    silent.stressTokens = QList<StressToken> {};
    EXPECT_EQ(
        LibraryCardFace::of(sentence, {}).stress, (QList<LexoStressSpec> { { u"Take"_s, true }, { u"off"_s, false } }));
    // The same tokens that give stress marks on a sentence give none on a phrase, so the content
    // type decides and not the presence of tokens.
    EXPECT_EQ(LibraryCardFace::of(phrase, {}).stress, std::nullopt);
    // An empty token list gives no value at all, not an empty list of marks.
    EXPECT_EQ(LibraryCardFace::of(silent, {}).stress, std::nullopt);
}

} // namespace
} // namespace lexo
