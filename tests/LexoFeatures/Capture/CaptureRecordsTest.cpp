/*
 * Checks the plain records of the capture timeline with no server or view model: a translate
 * result becomes a timeline item and then a posted body, a stored turn becomes an item again, and
 * items, states and word details derive values from their own fields. The two builder functions
 * return a fresh record per call, so tests change their copies without sharing state. Several
 * expectations rest on optionals, where an absent value and a present empty text are different
 * results.
 */
#include "LexoFeatures/Capture/CaptureMappings.h"
#include "LexoFeatures/Capture/CaptureState.h"
#include "LexoFeatures/Capture/CaptureTimelineItem.h"
#include "LexoFeatures/WordDetail/CaptureDetail.h"
#include "support/LogCapture.h"

#include "domain/errors/SyncError.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lexo {
namespace {

using Map = QMap<QString, QString>;

// Pronunciation, part of speech and the library group name are left for the tests to fill. The two
// translations differ, so a mapping that takes the wrong one is caught.
TranslateResult finished()
{
    TranslateResult result;
    result.word = QStringLiteral("run");
    result.content = QStringLiteral("run");
    result.translation = QStringLiteral("跑");
    result.primaryTranslation = QStringLiteral("跑步");
    result.scenario = QStringLiteral("运动");
    result.detectedLanguage = QStringLiteral("en");
    result.responseTime = 120;
    return result;
}

// Runs each case through the item and then the payload, because the posted texts must agree with
// what the item shows.
TEST(CaptureMappingsTest, PronunciationAndPartOfSpeechOfANewTurn)
{
    // The first three values after the name go into the result; the last three are expected on the
    // item.
    struct Case {
        const char *name;
        QString pronunciation;
        std::optional<Map> map;
        QString partOfSpeech;
        std::optional<QString> itemPronunciation;
        std::optional<Pronunciation> value;
        std::optional<QString> itemPartOfSpeech;
    };
    const Map accents { { QStringLiteral("en-US"), QStringLiteral("rʌn") } };
    // Empty texts become absent on a new turn. A map with entries supplies the pronunciation value
    // even beside a text, but the item's text is not filled from it: with accents and no text, the
    // text stays absent. An empty map counts as no map, so the value falls back to the string.
    const QList<Case> cases {
        { "nothing", QString(), std::nullopt, QString(), std::nullopt, std::nullopt, std::nullopt },
        { "empty map, text", QStringLiteral("rʌn"), Map {}, QStringLiteral("v."), QStringLiteral("rʌn"),
            Pronunciation::string(QStringLiteral("rʌn")), QStringLiteral("v.") },
        { "map wins over text", QStringLiteral("rʌn"), accents, QString(), QStringLiteral("rʌn"),
            Pronunciation::stringMap(accents), std::nullopt },
        { "map without text", QString(), accents, QString(), std::nullopt, Pronunciation::stringMap(accents),
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TranslateResult result = finished();
        result.pronunciation = c.pronunciation;
        result.pronunciationMap = c.map;
        result.partOfSpeech = c.partOfSpeech;
        const CaptureTimelineItem item = CaptureMappings::newItem(result, QStringLiteral("ID"), 5);
        EXPECT_EQ(item.pronunciation, c.itemPronunciation);
        EXPECT_EQ(item.pronunciationValue, c.value);
        EXPECT_EQ(item.partOfSpeech, c.itemPartOfSpeech);
        const CaptureTurnUpsertPayload payload
            = CaptureMappings::upsertPayload(result, item, CaptureTurnWireSource::text, CaptureEntryPoint::main);
        EXPECT_EQ(payload.pronunciation, c.itemPronunciation);
        EXPECT_EQ(payload.partOfSpeech, c.itemPartOfSpeech);
    }
}

TEST(CaptureMappingsTest, ANewTurnIsNeverSavedAndKeepsTheAlreadyInLibraryName)
{
    TranslateResult result = finished();
    result.alreadyInLibraryGroupName = QStringLiteral("雅思");
    const CaptureTimelineItem item = CaptureMappings::newItem(result, CaptureMappings::newTurnID(), 1700000000123);
    EXPECT_FALSE(item.isSaved());
    // Tests presence, not content: an id that is present but empty would fail here too.
    EXPECT_FALSE(item.savedGroupID || item.savedUnitID);
    EXPECT_EQ(item.alreadyInLibraryGroupName, QStringLiteral("雅思"));
    EXPECT_EQ(item.createdAtMs, 1700000000123);
    EXPECT_EQ(item.primaryTranslation, QStringLiteral("跑步"));
    // Upper-case hex without braces. The default text form of a QUuid is lower case inside braces
    // and would not match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(item.id)
                    .hasMatch())
        << item.id.toStdString();
    EXPECT_NE(CaptureMappings::newTurnID(), CaptureMappings::newTurnID());
}

TEST(CaptureMappingsTest, ThePostedBodyCarriesPlatformSourceAndTimesButNoLibraryState)
{
    TranslateResult result = finished();
    result.alreadyInLibraryGroupName = QStringLiteral("雅思");
    result.pronunciationMap = Map { { QStringLiteral("en-GB"), QStringLiteral("rʌn") } };
    const CaptureTimelineItem item = CaptureMappings::newItem(result, QStringLiteral("A-1"), 1700000000123);
    const QJsonObject body
        = CaptureMappings::upsertPayload(result, item, CaptureTurnWireSource::voice, CaptureEntryPoint::selection)
              .toJson();
    EXPECT_EQ(body.value(QStringLiteral("platform")).toString(), QStringLiteral("mac"));
    // Compared as a JSON value, so a missing key or a number fails rather than being converted to
    // a bool.
    EXPECT_EQ(body.value(QStringLiteral("synced")), QJsonValue(true));
    EXPECT_EQ(body.value(QStringLiteral("clientId")).toString(), QStringLiteral("A-1"));
    // JSON numbers are doubles; this time is far below 2^53, so it is held exactly and can be
    // compared for equality.
    EXPECT_EQ(body.value(QStringLiteral("clientCreatedAt")).toDouble(), 1700000000123.0);
    EXPECT_EQ(body.value(QStringLiteral("source")).toString(), QStringLiteral("voice"));
    EXPECT_EQ(body.value(QStringLiteral("entryPoint")).toString(), QStringLiteral("selection"));
    EXPECT_EQ(body.value(QStringLiteral("primaryTranslation")).toString(), QStringLiteral("跑步"));
    EXPECT_TRUE(body.value(QStringLiteral("pronunciationMap")).isObject());
    // The result has content, language, response time and group name set, so their absence shows
    // they are left out rather than merely empty. A key holding null would still count as
    // contained.
    for (const char *absent : { "alreadyInLibraryGroupName", "savedGroupId", "savedGroupName", "savedUnitId",
             "cachedDetail", "content", "detectedLanguage", "responseTime" })
        EXPECT_FALSE(body.contains(QLatin1String(absent))) << absent;
}

// A turn with two different ids and a complete set of saved marks, so a test can tell which id is
// taken and that the marks survive.
CaptureTurnWire restoredTurn()
{
    CaptureTurnWire turn;
    turn.id = QStringLiteral("server-9");
    turn.clientId = QStringLiteral("CLIENT-9");
    // The fraction separates truncation from rounding: truncated it ends in 123, rounded it would
    // end in 124.
    turn.clientCreatedAt = 1700000000123.9;
    turn.word = QStringLiteral("run");
    turn.translation = QStringLiteral("跑");
    turn.pronunciation = QString();
    turn.partOfSpeech = QString();
    turn.savedGroupId = QStringLiteral("g1");
    turn.savedGroupName = QStringLiteral("收集箱");
    turn.savedUnitId = QStringLiteral("u1");
    return turn;
}

TEST(CaptureMappingsTest, ARestoredTurnTakesItsClientIdAndWholeMillisecondsTowardZero)
{
    const std::optional<CaptureTimelineItem> item = CaptureMappings::item(restoredTurn());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, QStringLiteral("CLIENT-9"));
    EXPECT_EQ(item->createdAtMs, 1700000000123);
    // Empty texts stay empty; no pronunciation value from an empty text.
    EXPECT_EQ(item->pronunciation, QString());
    EXPECT_EQ(item->partOfSpeech, QString());
    EXPECT_FALSE(item->pronunciationValue);
    EXPECT_EQ(item->savedGroupID, QStringLiteral("g1"));
    EXPECT_EQ(item->savedUnitID, QStringLiteral("u1"));
    EXPECT_FALSE(item->alreadyInLibraryGroupName);

    CaptureTurnWire negative = restoredTurn();
    // Toward zero gives -1, where rounding down would give -2.
    negative.clientCreatedAt = -1.5;
    EXPECT_EQ(CaptureMappings::item(negative)->createdAtMs, -1);
}

TEST(CaptureMappingsTest, ATurnWithoutAUsableTimeIsSkippedAndLoggedAndTheRestStaySortedStably)
{
    // Converting a double outside the range of qint64 is undefined in C++, so these must be
    // refused before the cast. 9223372036854775808.0 is 2^63, one more than the largest qint64;
    // that maximum itself rounds up to 2^63 as a double, so a check with "not greater than" would
    // let it through.
    const double bad[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 9223372036854775808.0, -1e19 };
    for (const double value : bad)
        EXPECT_FALSE(CaptureMappings::wholeMilliseconds(value)) << value;
    // The lower bound, -2^63, is exact as a double and still fits, so the accepted range includes
    // it.
    EXPECT_EQ(CaptureMappings::wholeMilliseconds(-9223372036854775808.0), std::numeric_limits<qint64>::min());

    test::LogCapture log;
    QList<CaptureTurnWire> turns;
    const auto add = [&](const char *id, double at) {
        CaptureTurnWire turn = restoredTurn();
        turn.clientId = QString::fromLatin1(id);
        turn.clientCreatedAt = at;
        turns.append(turn);
    };
    add("late", 300);
    add("tie-1", 200);
    add("broken", std::nan(""));
    // Cut to 200, this ties with tie-1 and must stay behind it, as in the input.
    add("tie-2", 200.7);
    add("early", 100);
    QStringList order;
    for (const CaptureTimelineItem &item : CaptureMappings::sortedItems(turns))
        order.append(item.id);
    EXPECT_EQ(order, (QStringList { "early", "tie-1", "tie-2", "late" }));
    // One entry for the one unusable turn, and its client id stays out of the log.
    EXPECT_EQ(log.count(QStringLiteral("Capture timeline turn skipped"), QStringLiteral("lexo.network")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("broken")));
}

TEST(CaptureTimelineItemTest, DerivedCardValues)
{
    CaptureTimelineItem item;
    EXPECT_EQ(item.glossContentType(), LexoGlossContentType::word);
    EXPECT_TRUE(item.glossMeanings().isEmpty());
    EXPECT_FALSE(item.frequencyLabel());

    item.frequency = LongmanFrequency::longmanW2;
    EXPECT_EQ(item.frequencyLabel(), QStringLiteral("W2"));
    // The two records order their members differently: part of speech first here, text first in
    // the gloss. The pair "v.", "跑" therefore comes out as "跑", "v.", and an empty part of speech
    // is kept.
    item.meanings = QList<TranslationMeaning> { { QStringLiteral("v."), QStringLiteral("跑") },
        { QString(), QStringLiteral("经营") } };
    EXPECT_EQ(item.glossMeanings(),
        (QList<LexoGlossMeaning> {
            { QStringLiteral("跑"), QStringLiteral("v.") }, { QStringLiteral("经营"), QString() } }));

    struct Case {
        std::optional<PreviewContentType> type;
        std::optional<QList<StressToken>> tokens;
        bool hasSpecs;
    };
    const QList<StressToken> tokens { { true, QStringLiteral("I") }, { false, QStringLiteral("ran") } };
    // Stress specs need both a sentence and at least one token; an empty list counts like an
    // absent one.
    const QList<Case> cases {
        { PreviewContentType::sentence, tokens, true },
        { PreviewContentType::sentence, QList<StressToken> {}, false },
        { PreviewContentType::sentence, std::nullopt, false },
        { PreviewContentType::phrase, tokens, false },
        { PreviewContentType::word, tokens, false },
    };
    // The same item is reused, so both inputs are set in every round and nothing carries over from
    // the case before.
    for (const Case &c : cases) {
        item.contentType = c.type;
        item.stressTokens = c.tokens;
        EXPECT_EQ(item.stressSpecs().has_value(), c.hasSpecs);
    }
    // The last case left a word here, which has no specs; the sentence must be restored before the
    // optional is dereferenced below.
    item.contentType = PreviewContentType::sentence;
    item.stressTokens = tokens;
    EXPECT_EQ(*item.stressSpecs(),
        (QList<LexoStressSpec> { { QStringLiteral("I"), true }, { QStringLiteral("ran"), false } }));
    EXPECT_EQ(item.glossContentType(), LexoGlossContentType::sentence);
}

// Equal items must hash alike, but unequal ones may share a hash, so hashing the id alone is
// valid. Equality has to see the saved marks, or a list in which only a mark changed would compare
// as unchanged.
TEST(CaptureTimelineItemTest, EqualityComparesEveryFieldAndTheHashOnlyTheId)
{
    CaptureTimelineItem a;
    a.id = QStringLiteral("X");
    a.savedUnitID = QStringLiteral("u1");
    CaptureTimelineItem b = a;
    b.savedUnitID = QStringLiteral("u2");
    EXPECT_NE(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(QList<CaptureTimelineItem> { a }, QList<CaptureTimelineItem> { b });
}

TEST(CaptureStateTest, QueryAndBusyByCase)
{
    const SyncError error = SyncError::streamAborted(QStringLiteral("x"));
    using Kind = CaptureState::Kind;
    struct Case {
        const char *name;
        CaptureState state;
        std::optional<QString> query;
        bool busy;
        Kind kind;
    };
    // Only submitting and streaming are busy. The failed case carries an empty query, which is
    // still a query: idle is the one state without any.
    const QList<Case> cases {
        { "idle", CaptureState::idle(), std::nullopt, false, Kind::idle },
        { "submitting", CaptureState::submitting(QStringLiteral("a")), QStringLiteral("a"), true, Kind::submitting },
        { "streaming", CaptureState::streaming(QStringLiteral("b"), {}), QStringLiteral("b"), true, Kind::streaming },
        { "finalized", CaptureState::finalized(QStringLiteral("c"), {}), QStringLiteral("c"), false, Kind::finalized },
        { "failed", CaptureState::failed(QString(), error), QString(), false, Kind::failed },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state.query(), c.query);
        EXPECT_EQ(c.state.isBusy(), c.busy);
        EXPECT_EQ(c.state.kind(), c.kind);
        EXPECT_EQ(c.state.hasQuery(), c.kind != Kind::idle);
    }
    const CaptureState failed = CaptureState::failed(QStringLiteral("q"), error);
    // Stops the test on null, since the error is expected to be there for a failed state before
    // its code is compared.
    ASSERT_NE(failed.error(), nullptr);
    EXPECT_EQ(failed.errorState().code, error.code());
}

// A detail is empty only when its fields are absent, so an example sentence set to an empty text
// already makes it non-empty and unequal to the empty detail.
TEST(CaptureDetailTest, EmptinessCountsPresentEmptyTexts)
{
    EXPECT_TRUE(CaptureDetail::empty().isEmpty());
    CaptureDetail detail;
    detail.exampleSentence = QString();
    EXPECT_FALSE(detail.isEmpty());
    CaptureDetail withList;
    withList.synonyms = { QStringLiteral("sprint") };
    EXPECT_FALSE(withList.isEmpty());
    EXPECT_NE(detail, CaptureDetail::empty());
}

} // namespace
} // namespace lexo
