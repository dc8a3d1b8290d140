/*
 * Checks that a card face worked out once from a word, an accent and tag preferences equals what
 * three separate formats work out for headword, pronunciation and gloss. A table of words feeds
 * both sides: for each case the face and a LibraryWordItem row are built from the same word, the
 * formats are set up by hand from the two, and the results are compared field by field. Expected
 * values in the table also pin the main outcomes, so agreement between the two sides is not
 * enough. Two further tests cover absent values and the match with the text being spoken.
 */
#include "LexoFeatures/Library/LibraryCardFaceItem.h"
#include "LexoCards/CardGlossFormat.h"
#include "LexoCards/CardHeroFormat.h"
#include "LexoCards/PronunciationLabelFormat.h"
#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoFeatures/Library/LibraryWordItem.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// Fills only what a word cannot do without here. The other fields keep their defaults, so a case
// shows by what it sets what it is about.
LibraryWordResponse faceItemWord(const QString &content, const QString &contentType)
{
    LibraryWordResponse word;
    word.id = u"w"_s;
    word.content = content;
    word.contentType = contentType;
    return word;
}

// The words a list shows: each way the headword, the capsule and the senses can be drawn.
struct FaceItemCase {
    const char *name;
    LibraryWordResponse word;
    QString accent;
    bool heroStressed;
    // Having a pronunciation and having a transcription are separate: a word can have the first
    // without the second for the chosen accent.
    bool hasPronunciation;
    bool hasTranscription;
    bool glossPlain;
    // Senses held back behind the "show more" label, such as 2 for the word with five meanings.
    int hiddenSenses;
};

QList<FaceItemCase> faceItemCases()
{
    LibraryWordResponse one = faceItemWord(u"word"_s, u"WORD"_s);
    one.meanings = QList<LibraryMeaning> { { u"n."_s, u"单词；话语"_s, 0 } };
    one.pronunciation = Pronunciation::string(u"/wɜːd/"_s);

    // The map knows en-US and en-GB with slightly different texts, so the result shows which was
    // taken. Asked for en-AU, the word still has a pronunciation but no transcription. One meaning
    // has no part of speech.
    LibraryWordResponse many = faceItemWord(u"run"_s, u"WORD"_s);
    many.meanings = QList<LibraryMeaning> { { u"v."_s, u"跑"_s, 0 }, { u"v."_s, u"经营"_s, 1 },
        { std::nullopt, u"运行"_s, 2 }, { u"n."_s, u"跑步"_s, 3 }, { u"n."_s, u"一段时间"_s, 4 } };
    many.pronunciation = Pronunciation::stringMap({ { u"en-US"_s, u"/rʌn/"_s }, { u"en-GB"_s, u"/rʌn/ˈ"_s } });

    LibraryWordResponse phrase = faceItemWord(u"take off"_s, u"PHRASE"_s);
    phrase.meanings = QList<LibraryMeaning> { { u"v."_s, u"起飞"_s, 0 }, { u"v."_s, u"脱下"_s, 1 } };

    // It has no list of meanings, so its gloss has to come from the primary translation. The
    // stress and sentence tokens cover only the first three of its five words.
    LibraryWordResponse sentence = faceItemWord(u"Take it off now, please."_s, u"SENTENCE"_s);
    sentence.primaryTranslation = u"请现在把它脱下来。"_s;
    sentence.pronunciation = Pronunciation::string(u"/teɪk ɪt ɒf/"_s);
    sentence.stressTokens = QList<StressToken> { { true, u"Take"_s }, { false, u"it"_s }, { true, u"off"_s } };
    sentence.sentenceTokens = QList<SentenceToken> { { u"teɪk"_s, u"teɪk"_s, true, true, true, u"Take"_s },
        { u"ɪt"_s, u"ɪt"_s, false, false, false, u"it"_s }, { u"ɒf"_s, u"ɔːf"_s, false, false, true, u"off"_s } };

    // A pronunciation given as one string is not bound to an accent: the sentence has a
    // transcription under en-US and en-GB alike.
    return {
        { "one sense", one, u"en-US"_s, false, true, true, false, 0 },
        { "five senses, British", many, u"en-GB"_s, false, true, true, false, 2 },
        { "an accent without transcriptions", many, u"en-AU"_s, false, true, false, false, 2 },
        { "a phrase without a pronunciation", phrase, u"en-US"_s, false, false, false, true, 0 },
        { "a stressed sentence", sentence, u"en-US"_s, true, true, true, true, 0 },
        { "a stressed sentence, British", sentence, u"en-GB"_s, true, true, true, true, 0 },
    };
}

// The face worked out once draws what the live parts work out field by field from the same row: the
// headword's format, the pronunciation label's and the gloss's, given the values QML gives them.
TEST(LibraryCardFaceItem, ItHoldsWhatTheLivePartsFormatsWorkOut)
{
    for (const FaceItemCase &c : faceItemCases()) {
        SCOPED_TRACE(c.name);
        const LibraryCardFaceItem face(c.word, CardTagPrefsByType::empty(), c.accent);
        const LibraryWordItem row(c.word);

        CardHeroFormat hero;
        hero.setText(row.content());
        // The stress is taken from the face, so what is compared here is the drawing made from it.
        // The value itself is checked in the next test.
        hero.setStress(face.stress());
        hero.setStrongColor(LexoColor::onSurface());
        hero.setSoftColor(LexoColor::onSurfaceVariant());
        EXPECT_EQ(face.headword(), c.word.content);
        EXPECT_EQ(face.heroStressed(), c.heroStressed);
        EXPECT_EQ(face.heroStressed(), hero.stressed());
        EXPECT_EQ(face.heroFontSize(), hero.fontSize());
        EXPECT_EQ(face.heroOverhang(), hero.overhang());
        EXPECT_EQ(face.heroTracking(), hero.tracking());
        // Without stress the face holds an empty string, whatever the format's html() gives for
        // such a headword.
        EXPECT_EQ(face.heroStressedHtml(), c.heroStressed ? hero.html() : QString());

        PronunciationLabelFormat label;
        label.setAccentRaw(c.accent);
        label.setValue(row.pronunciation());
        label.setUtterance(row.content());
        label.setStress(face.stress());
        label.setSentenceTokens(row.sentenceTokens());
        label.setLiaisonColor(LexoColor::liaison());
        EXPECT_EQ(face.hasPronunciation(), c.hasPronunciation);
        EXPECT_EQ(face.hasTranscription(), c.hasTranscription);
        // One status answers both questions: noData means neither, hasIPA means both, and another
        // status means a pronunciation without a transcription, as in the en-AU case.
        EXPECT_EQ(face.hasPronunciation(), label.status() != PronunciationLabelFormat::Status::noData);
        EXPECT_EQ(face.hasTranscription(), label.status() == PronunciationLabelFormat::Status::hasIPA);
        EXPECT_EQ(face.accentBadge(), label.badge());
        EXPECT_EQ(face.transcriptionHtml(), label.html());
        // The hint is static on the face, so it must equal the label's in each case, whatever the
        // word or accent.
        EXPECT_EQ(LibraryCardFaceItem::unsupportedHint(), label.hint());

        CardGlossFormat gloss;
        gloss.setMeanings(row.meanings());
        // The format gets the face's kind, which is lower case ("sentence"), and not the word's
        // own "SENTENCE".
        gloss.setContentType(face.kind());
        gloss.setFallbackTranslation(face.fallbackTranslation());
        gloss.setFallbackPartOfSpeech(face.fallbackPartOfSpeech());
        EXPECT_EQ(face.glossPlain(), c.glossPlain);
        EXPECT_EQ(face.hiddenSenseCount(), c.hiddenSenses);
        EXPECT_EQ(face.glossPlain(), gloss.plain());
        EXPECT_EQ(face.glossPlainText(), gloss.plainText());
        EXPECT_EQ(face.senses(), gloss.rows());
        EXPECT_EQ(face.hiddenSenseCount(), gloss.hiddenCount());
        EXPECT_EQ(face.showMoreLabel(), gloss.showMoreLabel());
    }
}

// QML reads absent values as undefined, and the live parts read the face's values by the names the
// row's face always had.
TEST(LibraryCardFaceItem, AbsentValuesReadAsUndefined)
{
    // The sentence and the word below carry the same frequency. Only the word gets a label from
    // it, "S1", so the missing label follows from the content type and not from missing data.
    LibraryWordResponse sentence = faceItemWord(u"Take off."_s, u"SENTENCE"_s);
    sentence.frequency = u"LONGMAN_S1"_s;
    sentence.stressTokens = QList<StressToken> { { true, u"Take"_s }, { false, u"off."_s } };
    const LibraryCardFaceItem face(sentence, CardTagPrefsByType::empty(), u"en-US"_s);
    EXPECT_EQ(face.kind(), u"sentence"_s);
    EXPECT_EQ(face.detailContentType(), u"SENTENCE"_s);
    // An invalid QVariant is what QML sees as undefined; an empty string would be a value there.
    EXPECT_FALSE(face.frequencyLabel().isValid());
    EXPECT_FALSE(face.fallbackPartOfSpeech().isValid());
    EXPECT_EQ(face.stress().toList().size(), 2);
    EXPECT_FALSE(face.hasChips());

    LibraryWordResponse word = faceItemWord(u"word"_s, u"WORD"_s);
    word.frequency = u"LONGMAN_S1"_s;
    const LibraryCardFaceItem wordFace(word, CardTagPrefsByType::empty(), u"en-US"_s);
    EXPECT_EQ(wordFace.frequencyLabel(), QVariant(u"S1"_s));
    // A word without stress tokens gives an invalid value and not an empty list.
    EXPECT_FALSE(wordFace.stress().isValid());
}

TEST(LibraryCardFaceItem, ItPlaysWhileThePlayerSpeaksItsHeadword)
{
    // "café" written with a combining accent: the same text under canonical equivalence.
    const LibraryCardFaceItem face(faceItemWord(u"café"_s, u"WORD"_s), CardTagPrefsByType::empty(), u"en-US"_s);
    // The accented letter may arrive as one character or as "e" followed by U+0301, and both
    // match. Accent and case still count, so "cafe" and "Café" do not. The invalid value stands
    // for a player that speaks nothing and matches no headword.
    const struct {
        const char *name;
        QVariant current;
        bool playing;
    } cases[] = {
        { "idle", QVariant(), false },
        { "the headword", QVariant(u"café"_s), true },
        { "the headword, decomposed", QVariant(u"cafe\u0301"_s), true },
        { "another text", QVariant(u"cafe"_s), false },
        { "another case", QVariant(u"Café"_s), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(face.playsFor(c.current), c.playing);
    }
}

} // namespace
} // namespace lexo
