/*
 * Checks what a pronunciation label shows for an accent and its pronunciation data: a status, a
 * badge, the HTML of the phonetics, and whether it is lit as playing. Sentence tokens take
 * precedence over the plain value, and the stress list is applied to the value when there are no
 * tokens. The HTML is expected to match what the stress text code gives for the same words.
 * Playing depends only on two texts, the label's own and the one being spoken.
 */
#include "LexoCards/PronunciationLabelFormat.h"
#include "LexoCards/IPAStressText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// Holds both accents' readings and links side by side, under the keys the label reads; the stress
// flag is shared by both accents.
QVariantMap sentenceToken(const QString &us, const QString &gb, bool linkUS, bool linkGB, bool stressed)
{
    return { { u"word"_s, u"w"_s }, { u"ipaUS"_s, us }, { u"ipaGB"_s, gb }, { u"linkUS"_s, linkUS },
        { u"linkGB"_s, linkGB }, { u"stressed"_s, stressed } };
}

// The accent is judged before the value: Indian English stays unsupported even with a
// transcription. A plain string gets the American badge whatever supported accent is set, while a
// map is searched for the set accent first and then for the other, and the badge names the reading
// that was found.
TEST(PronunciationLabelFormat, BadgeAndStatusByAccent)
{
    const QVariantMap onlyGB { { u"en-GB"_s, u"/ɡɑː/"_s } };
    const QVariantMap usAndDefault { { u"en-US"_s, u"/ɡæ/"_s }, { u"default"_s, u"/d/"_s } };
    const struct {
        const char *name;
        QString accent;
        // An invalid variant, a null pointer, an empty string and a map of empty strings must all
        // end as no data. The null pointer makes a valid variant, so testing validity alone would
        // miss it.
        QVariant value;
        PronunciationLabelFormat::Status status;
        QString badge;
    } cases[] = {
        { "au, no value", u"en-AU"_s, QVariant(), PronunciationLabelFormat::Status::unsupported, u"澳"_s },
        { "in, with value", u"en-IN"_s, u"/x/"_s, PronunciationLabelFormat::Status::unsupported, u"印"_s },
        { "us, nothing", u"en-US"_s, QVariant(), PronunciationLabelFormat::Status::noData, QString() },
        { "us, null", u"en-US"_s, QVariant::fromValue(nullptr), PronunciationLabelFormat::Status::noData, QString() },
        { "us, all empty", u"en-US"_s, QVariantMap { { u"en-US"_s, u""_s } }, PronunciationLabelFormat::Status::noData,
            QString() },
        { "string under us", u"en-US"_s, u"/x/"_s, PronunciationLabelFormat::Status::hasIPA, u"美"_s },
        { "string under gb", u"en-GB"_s, u"/x/"_s, PronunciationLabelFormat::Status::hasIPA, u"美"_s },
        { "empty string", u"en-GB"_s, u""_s, PronunciationLabelFormat::Status::noData, QString() },
        { "us falls to gb", u"en-US"_s, onlyGB, PronunciationLabelFormat::Status::hasIPA, u"英"_s },
        { "gb falls to us", u"en-GB"_s, usAndDefault, PronunciationLabelFormat::Status::hasIPA, u"美"_s },
        { "unknown accent is us", u"fr-FR"_s, onlyGB, PronunciationLabelFormat::Status::hasIPA, u"英"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PronunciationLabelFormat format;
        format.setAccentRaw(c.accent);
        format.setValue(c.value);
        EXPECT_EQ(format.status(), c.status);
        EXPECT_EQ(format.badge(), c.badge);
        // The HTML is filled exactly when there is a transcription to draw; the unsupported
        // accents show a badge but leave it empty.
        EXPECT_EQ(format.html().isEmpty(), c.status != PronunciationLabelFormat::Status::hasIPA);
    }
    EXPECT_EQ(PronunciationLabelFormat().hint(), u"暂无标准音标 · 听音频参考"_s);
}

TEST(PronunciationLabelFormat, SentenceTokensFollowTheStoredAccent)
{
    // The two readings differ in their texts and in which token links onward, so taking any part
    // from the wrong accent changes the expected words.
    const QVariantList tokens { sentenceToken(u"ðə"_s, u"ðiː"_s, true, false, false),
        sentenceToken(u"kæt"_s, u"kat"_s, false, true, true) };
    const QList<IPAWordToken> british { { u"ðiː"_s, false, false }, { u"kat"_s, true, true } };
    const QList<IPAWordToken> american { { u"ðə"_s, false, true }, { u"kæt"_s, true, false } };
    const struct {
        QString accent;
        QList<IPAWordToken> words;
    } cases[] = {
        { u"en-GB"_s, british },
        { u"en-US"_s, american },
        { u"en-AU"_s, american }, // unsupported: nothing is drawn, but the reading is American
        { u"xx"_s, american },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.accent.toStdString());
        PronunciationLabelFormat format;
        format.setAccentRaw(c.accent);
        // A value is set as well, to prove that the tokens replace it.
        format.setValue(u"/ignored/"_s);
        format.setSentenceTokens(tokens);
        // The fields are positional: British then American text, British then American link,
        // stress, word. This is the reverse accent order of the helper above.
        EXPECT_EQ(
            PronunciationLabelFormat::words({ SentenceToken { u"ðiː"_s, u"ðə"_s, false, true, false, u"the"_s },
                                                SentenceToken { u"kat"_s, u"kæt"_s, true, false, true, u"cat"_s } },
                c.accent),
            c.words);
        // Skips the unsupported accent, which has no HTML to compare; its words were still checked
        // above.
        if (format.status() == PronunciationLabelFormat::Status::hasIPA) {
            EXPECT_EQ(format.html(), IPAStressText::html(IPAStressText::runs(c.words), format.liaisonColor().name()));
            EXPECT_FALSE(format.html().contains(u"ignored"_s));
        }
    }
}

// An empty token list counts as none, so the value is drawn instead of an empty pair of slashes.
// Its two words fit the two stress entries, and only "b" becomes bold.
TEST(PronunciationLabelFormat, EmptySentenceTokensDrawTheTranscriptionWithStress)
{
    PronunciationLabelFormat format;
    format.setValue(u"a b"_s);
    format.setSentenceTokens(QVariantList {});
    format.setStress(QVariantList { QVariantMap { { u"word"_s, u"a"_s }, { u"stressed"_s, false } },
        QVariantMap { { u"word"_s, u"b"_s }, { u"stressed"_s, true } } });
    EXPECT_EQ(format.html(), u"<span style=\"white-space:pre\">a <span style=\"font-weight:700\">b</span></span>"_s);
    // Without sentence tokens or slashes in the value, none are added.
    format.setValue(u"<b>"_s);
    // Both stress entries are still set, but the value is now a single word, so they no longer fit
    // and nothing is bold.
    EXPECT_EQ(format.html(), u"<span style=\"white-space:pre\">&lt;b&gt;</span>"_s);
}

TEST(PronunciationLabelFormat, PlayingWhileThePlayerSpeaksTheSameText)
{
    // The same word with é as one character and as e with a combining accent. A plain QString
    // comparison sees two different texts, so the match has to allow for canonical equivalence.
    const QString composed = u"caf\u00E9"_s;
    const QString decomposed = u"cafe\u0301"_s;
    const struct {
        const char *name;
        // Idle is nullopt, not an empty text; otherwise a label with an empty utterance would
        // light up whenever nothing plays.
        std::optional<QString> current;
        QString utterance;
        bool playing;
    } cases[] = {
        { "same text", u"cat"_s, u"cat"_s, true },
        { "canonically equal", decomposed, composed, true },
        { "other text", u"dog"_s, u"cat"_s, false },
        { "idle", std::nullopt, u"cat"_s, false },
        { "idle with an empty utterance", std::nullopt, QString(), false },
        { "no trimming", u"cat "_s, u"cat"_s, false },
        { "no case folding", u"Cat"_s, u"cat"_s, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PronunciationLabelFormat::isPlaying(c.current, c.utterance), c.playing);
    }

    PronunciationLabelFormat format;
    int changed = 0;
    QObject::connect(&format, &PronunciationLabelFormat::inputChanged, [&changed] { ++changed; });
    format.setUtterance(composed);
    format.setCurrentUtterance(decomposed);
    EXPECT_TRUE(format.playing());
    // An invalid variant means that the player is idle.
    format.setCurrentUtterance(QVariant());
    EXPECT_FALSE(format.playing());
    // One signal for each of the three setter calls, as each changes an input: the utterance, the
    // spoken text, and its clearing.
    EXPECT_EQ(changed, 3);
}

} // namespace
} // namespace lexo
