/*
 * Checks what a chat card shows for a translation result. The tests build a TranslateResult by
 * hand, pass it with tag preferences to ChatCardFace::of, and read either the face's fields or the
 * map from toVariantMap. The result's content type is the main switch: expand control, frequency
 * badge, tag chips and stress marks all depend on it. Two tests change one result between calls,
 * so their later checks rest on what the earlier steps left in it.
 */
#include "LexoFeatures/Chat/ChatCardFace.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

// The key is what the preferences match on. Of the two display names just the second is set, so
// that is the text a chip is expected to show.
LexiconTag chatFaceTag(const QString &key, const QString &zh)
{
    LexiconTag tag;
    tag.listKey = key;
    tag.kind = LexiconTag::Kind::membership;
    tag.displayName = LexiconTag::DisplayName { std::nullopt, zh };
    return tag;
}

// With no senses, meanings stays unset, which differs from a list that is set but empty.
TranslateResult chatFaceResult(std::optional<PreviewContentType> type, int senses)
{
    TranslateResult result;
    result.content = QStringLiteral("run");
    result.translation = QStringLiteral("跑");
    result.partOfSpeech = QStringLiteral("v.");
    result.contentType = type;
    QList<TranslationMeaning> meanings;
    for (int sense = 0; sense < senses; ++sense)
        meanings.append(TranslationMeaning { QStringLiteral("v."), QStringLiteral("义%1").arg(sense) });
    if (senses > 0)
        result.meanings = meanings;
    return result;
}

TEST(ChatCardFaceTest, TheExpandControlAndTheFrequencyBadgeFollowTheResultsKind)
{
    struct Case {
        const char *name;
        std::optional<PreviewContentType> type;
        int senses;
        std::optional<LongmanFrequency> frequency;
        bool canExpand;
        std::optional<QString> badge;
    };
    // For a word, three senses fit and a fourth brings the expand control; a missing type behaves
    // like a word here. A phrase gets no control even with ten senses, but keeps its badge. A
    // sentence gets neither, although its frequency is set.
    const Case cases[] = {
        { "word with 3 senses", PreviewContentType::word, 3, LongmanFrequency::longmanS1, false,
            QStringLiteral("口语S1") },
        { "word with 4 senses", PreviewContentType::word, 4, LongmanFrequency::longmanW2, true,
            QStringLiteral("书面W2") },
        { "no kind with 4 senses", std::nullopt, 4, std::nullopt, true, std::nullopt },
        { "phrase with 10 senses", PreviewContentType::phrase, 10, LongmanFrequency::longmanS3, false,
            QStringLiteral("口语S3") },
        { "sentence", PreviewContentType::sentence, 5, LongmanFrequency::longmanS1, false, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TranslateResult result = chatFaceResult(c.type, c.senses);
        result.frequency = c.frequency;
        const ChatCardFace face = ChatCardFace::of(result, CardTagPrefsByType::empty());
        EXPECT_EQ(face.canExpand, c.canExpand);
        EXPECT_EQ(face.frequencyLabel, c.badge);
        // The face keeps the full list of senses even where it can't expand, such as all ten of
        // the phrase.
        EXPECT_EQ(face.meanings.size(), c.senses);
        const QVariantMap map = face.toVariantMap();
        EXPECT_EQ(map.value(QStringLiteral("canExpand")).toBool(), c.canExpand);
        // Without a badge the key is left out of the map, not stored with an empty value.
        EXPECT_EQ(map.contains(QStringLiteral("frequencyLabel")), c.badge.has_value());
    }
}

TEST(ChatCardFaceTest, ChipsFollowThePreferencesOfTheResultsKindAtMostTwo)
{
    TranslateResult result = chatFaceResult(PreviewContentType::phrase, 1);
    result.tags = QList<LexiconTag> { chatFaceTag(QStringLiteral("coca"), QStringLiteral("COCA")),
        chatFaceTag(QStringLiteral("oxford"), QStringLiteral("牛津")),
        chatFaceTag(QStringLiteral("cet4"), QStringLiteral("四级")),
        chatFaceTag(QStringLiteral("cet6"), QStringLiteral("六级")),
        chatFaceTag(QStringLiteral("ielts"), QStringLiteral("雅思")) };
    // The phrase list turns cet6 on and coca off, and says nothing of the other three tags.
    const CardTagPrefsByType prefs = CardTagPrefsByType::decode(QStringLiteral(
        R"({"phrase":[{"key":"cet6","enabled":true},{"key":"coca","enabled":false}],"sentence":[],"word":[]})"));

    const auto labels = [](const ChatCardFace &face) {
        QStringList out;
        for (const LexoTagSpec &chip : face.tagChips)
            out.append(chip.label);
        return out;
    };
    // The enabled cet6 comes first and coca is dropped. The unlisted tags follow in the result's
    // order, so oxford takes the second place and the limit of two cuts cet4 and ielts.
    EXPECT_EQ(labels(ChatCardFace::of(result, prefs)), (QStringList { "六级", "牛津" }));
    result.contentType = PreviewContentType::word;
    EXPECT_EQ(labels(ChatCardFace::of(result, prefs)), (QStringList { "COCA", "牛津" })) << "the word list is empty";
    result.tags.reset();
    EXPECT_TRUE(ChatCardFace::of(result, prefs).tagChips.isEmpty());
}

TEST(ChatCardFaceTest, StressMarksOnlyForSentencesAndTheResultsContentAsHeadword)
{
    TranslateResult result = chatFaceResult(PreviewContentType::sentence, 0);
    result.content = QStringLiteral("Run fast");
    result.stressTokens = QList<StressToken> { { true, QStringLiteral("Run") }, { false, QStringLiteral("fast") } };
    result.pronunciationMap = QMap<QString, QString> { { QStringLiteral("en-US"), QStringLiteral("rʌn") } };
    const QVariantMap sentence = ChatCardFace::of(result, CardTagPrefsByType::empty()).toVariantMap();
    EXPECT_EQ(sentence.value(QStringLiteral("word")).toString(), QStringLiteral("Run fast"));
    EXPECT_EQ(sentence.value(QStringLiteral("stress")).toList().size(), 2);
    EXPECT_EQ(sentence.value(QStringLiteral("pronunciation")).toMap().value(QStringLiteral("en-US")).toString(),
        QStringLiteral("rʌn"));

    // The stress tokens stay set, so the missing stress entry below comes from the change of type
    // alone.
    result.contentType = PreviewContentType::word;
    // The map has to go first, or its en-US entry could still supply a pronunciation and hide how
    // the empty string is handled.
    result.pronunciationMap.reset();
    result.pronunciation = QString();
    const QVariantMap word = ChatCardFace::of(result, CardTagPrefsByType::empty()).toVariantMap();
    EXPECT_FALSE(word.contains(QStringLiteral("stress")));
    EXPECT_FALSE(word.contains(QStringLiteral("pronunciation"))) << "an empty pronunciation is none";
}

} // namespace
} // namespace lexo
