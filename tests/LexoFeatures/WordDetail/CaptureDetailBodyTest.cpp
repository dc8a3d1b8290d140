/*
 * Tests how the detail of a captured word, phrase or sentence is turned into text and drawn. The
 * first tests call the markdown splitter and the format class directly, with no QML. The rest load
 * the real body component inside a small host item, whose properties feed the body and whose
 * `spoken` and `retries` record its signals. They change the host's properties, render again and
 * look up the drawn parts by object name. Most of them start from `fullDetail`, so counts and
 * texts expected further down depend on its contents.
 */
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Capture/CaptureQmlFixture.h"
#include "LexoFeatures/WordDetail/CaptureDetail.h"
#include "LexoFeatures/WordDetail/CaptureDetailBodyFormat.h"
#include "LexoFeatures/WordDetail/DetailMarkdownText.h"
#include "LexoPlatform/ErrorState.h"

#include "support/Growth.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace lexo {
namespace {

using namespace test;
using MarkdownLine = DetailMarkdownText::Line;
using MarkdownRun = DetailMarkdownText::Run;

// Fills the sections of all three content types at once, so a section that is absent from the
// screen was left out because of the type and not for want of data. Later tests count on its
// numbers: two collocations, two synonyms, two traps, two phrases of which one has a frequency,
// and two extensions with four lines and one line.
CaptureDetail fullDetail()
{
    CaptureDetail detail;
    detail.exampleSentence = QStringLiteral("An apple a day keeps the doctor away.");
    detail.exampleSentenceTranslation = QStringLiteral("一天一苹果，医生远离我。");
    detail.collocations = { QStringLiteral("eat an apple"), QStringLiteral("apple pie") };
    detail.synonyms = { QStringLiteral("fruit"), QStringLiteral("pome") };
    detail.etymology = QStringLiteral("源自古英语 æppel");
    detail.usageNotes = QStringLiteral("可数名词，注意 **不要** 漏掉冠词");
    // The first trap has a correct form and no note, the second has an empty correct form and an
    // empty note, so the pair covers both ways of drawing a trap.
    detail.learnerTraps = { { QStringLiteral("an apple"), std::nullopt, QStringLiteral("a apple") },
        { QString(), QStringLiteral(""), QStringLiteral("apples 当不可数名词") } };
    detail.grammarPattern = QStringLiteral("be + the apple of one's eye");
    detail.similarPhrases = { { QStringLiteral("高频"), QStringLiteral("the apple of my eye") },
        { QString(), QStringLiteral("bad apple") } };
    detail.pronunciationTips = QStringLiteral("重音在第一个音节");
    detail.variations = QStringLiteral("Apples a day…\nAn apple daily");
    // The four lines cover a dash bullet, a star bullet with a bold run, and a number and a dot
    // that must stay as typed.
    detail.extensions = { { QStringLiteral("register_notes"), QString(), V3ExtensionSource::llm,
                              QStringLiteral("- 口语常用\n* **正式** 场合少用\n1. 编号照原样\n•  圆点照原样") },
        { QStringLiteral("my_rule"), QStringLiteral("我的例句"), V3ExtensionSource::user,
            QStringLiteral("I ate an apple.") } };
    return detail;
}

TEST(DetailMarkdownTextTest, LinesTrimBlanksAndOnlyDashOrStarBulletsCount)
{
    struct Case {
        QString input;
        QList<MarkdownLine> expected;
    };
    // Each expected line holds the trimmed text and, for a bullet, what follows its marker.
    // Trimming comes first, so "- " shrinks to "-" and is no bullet. The marker is the sign and
    // one space only: "-    a" leaves "   a" with three spaces. The last two rows show which
    // characters end a line, among them U+2028, U+2029, U+0085, vertical tab and form feed, and
    // that blank lines vanish and the wide space U+3000 is trimmed.
    const Case cases[] = {
        { QStringLiteral("- a"), { { QStringLiteral("- a"), QStringLiteral("a") } } },
        { QStringLiteral("* a"), { { QStringLiteral("* a"), QStringLiteral("a") } } },
        { QStringLiteral("-a"), { { QStringLiteral("-a"), std::nullopt } } },
        { QStringLiteral("- "), { { QStringLiteral("-"), std::nullopt } } },
        { QStringLiteral("  * a\t"), { { QStringLiteral("* a"), QStringLiteral("a") } } },
        { QStringLiteral("-    a"), { { QStringLiteral("-    a"), QStringLiteral("   a") } } },
        { QStringLiteral("• a"), { { QStringLiteral("• a"), std::nullopt } } },
        { QStringLiteral("1. a"), { { QStringLiteral("1. a"), std::nullopt } } },
        { QStringLiteral("a\r\nb\n\n   \u2028c\u3000"),
            { { QStringLiteral("a"), std::nullopt }, { QStringLiteral("b"), std::nullopt },
                { QStringLiteral("c"), std::nullopt } } },
        { QStringLiteral("x\u2029- y\u000Bz\u0085w\u000Cv"),
            { { QStringLiteral("x"), std::nullopt }, { QStringLiteral("- y"), QStringLiteral("y") },
                { QStringLiteral("z"), std::nullopt }, { QStringLiteral("w"), std::nullopt },
                { QStringLiteral("v"), std::nullopt } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(DetailMarkdownText::lines(c.input), c.expected);
    }
}

TEST(DetailMarkdownTextTest, BoldRunsComeOnlyFromClosedPairs)
{
    struct Case {
        QString input;
        QList<MarkdownRun> expected;
    };
    // A marker without a partner stays in the text: in "**x** y **z" the last one joins the plain
    // run " y **z". A pair with nothing between, "****", is plain too. Empty input gives one empty
    // plain run, not an empty list.
    const Case cases[] = {
        { QStringLiteral("**w**"), { { QStringLiteral("w"), true } } },
        { QStringLiteral("a **w** b"),
            { { QStringLiteral("a "), false }, { QStringLiteral("w"), true }, { QStringLiteral(" b"), false } } },
        { QStringLiteral("a **w"), { { QStringLiteral("a **w"), false } } },
        { QStringLiteral("****"), { { QStringLiteral("****"), false } } },
        { QStringLiteral("**x** y **z"), { { QStringLiteral("x"), true }, { QStringLiteral(" y **z"), false } } },
        { QString(), { { QString(), false } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(DetailMarkdownText::inlineRuns(c.input), c.expected);
    }
    // Markup inside a run is shown, never interpreted.
    EXPECT_EQ(DetailMarkdownText::styledText(QStringLiteral("<i>a</i> **<b>**")),
        QStringLiteral("<span style=\"white-space:pre-wrap\">&lt;i&gt;a&lt;/i&gt; <b>&lt;b&gt;</b></span>"));
}

// A long text with many "**" pairs splits in one walk: the time grows with its length (a walk that
// copies the rest of the text after every pair grows with its square).
TEST(DetailMarkdownTextTest, ALongTextWithManyBoldPairsSplitsInLinearTime)
{
    // Seven characters that split into two runs, a bold "a" and a plain " b". The check in `split`
    // relies on both numbers.
    const QString pairs = QStringLiteral("**a** b");
    constexpr int pairsOnce = 2500;
    // The small text has 2500 * 7 = 17500 characters and the large one 64 times as many, 1120000,
    // which sets linear and quadratic growth far apart.
    constexpr int times = 64;
    const QString small = pairs.repeated(pairsOnce);
    const QString large = pairs.repeated(times * pairsOnce);
    const auto split = [](const QString &text) {
        const QList<MarkdownRun> runs = DetailMarkdownText::inlineRuns(text);
        // Proves that the timed work was really done: the small text must give 17500 / 7 * 2 =
        // 5000 runs. The length is a multiple of seven, so the division is exact.
        EXPECT_EQ(runs.size(), text.size() / 7 * 2);
    };
    const double ratio = test::growthRatio(
        times, [&] { split(small); }, [&] { split(large); });
    // The ratio is relative to the growth in length, so the limit of 8 leaves room for timing
    // noise above 1 and still lies well below 64.
    EXPECT_LT(ratio, 8.0) << "linear: about 1; quadratic: about " << times;
    EXPECT_EQ(DetailMarkdownText::inlineRuns(pairs.repeated(3)).last(), (MarkdownRun { QStringLiteral(" b"), false }));
}

TEST(CaptureDetailBodyFormatTest, ExtensionLabelsAndSectionSourcesFollowTheFieldTable)
{
    // The three checks give the order of precedence: the extension's own label wins, then the
    // label known for its key, and an unknown key is shown as it is.
    EXPECT_EQ(CaptureDetailBodyFormat::extensionLabel({ QStringLiteral("register_notes"), QString(), {}, {} }),
        QStringLiteral("语域"));
    EXPECT_EQ(CaptureDetailBodyFormat::extensionLabel({ QStringLiteral("odd_key"), QString(), {}, {} }),
        QStringLiteral("odd_key"));
    EXPECT_EQ(
        CaptureDetailBodyFormat::extensionLabel({ QStringLiteral("register_notes"), QStringLiteral("自定"), {}, {} }),
        QStringLiteral("自定"));

    // Present but empty texts hide their sections, and the detail is not empty.
    CaptureDetail blanks;
    // Assigning an empty string makes the field present, which differs from never setting it. That
    // is why `isEmpty` is false below although no section has anything to show. The translation
    // alone does not bring up the example section either.
    blanks.etymology = QString();
    blanks.exampleSentence = QString();
    blanks.exampleSentenceTranslation = QStringLiteral("只有译文");
    CaptureDetailBodyFormat format;
    format.setDetail(QVariant::fromValue(blanks));
    EXPECT_FALSE(format.isEmpty());
    EXPECT_TRUE(format.sections().isEmpty());
}

// Loads the body inside a host whose properties the body is bound to, so a test can switch type,
// detail or error on the live item instead of loading it again.
class CaptureDetailBodyTest : public CaptureQmlTest {
protected:
    QQuickItem *body = nullptr;
    QQuickItem *host = nullptr;

    // Leaves its results in `host` and `body`, since gtest's ASSERT macros need a function that
    // returns void. The first render is done on return, so a test can look up parts straight away.
    void load(const CaptureDetail &detail, const QString &contentType, bool streaming = false)
    {
        // The body is 448 wide, the host's 480 less 16 on each side; the skeleton and chip tests
        // compare with that number. `spoken` is replaced by a longer array for each signal, so it
        // keeps the order of the clicks.
        host = loader.loadItemText(R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.WordDetail

Rectangle {
    id: host
    property var detail
    property string contentType
    property bool streaming
    property var error: null
    property bool offersRetry: true
    property var spoken: []
    property int retries: 0
    color: LexoColor.surface
    Flickable {
        anchors.fill: parent
        contentHeight: body.height + 32
        CaptureDetailBody {
            id: body
            objectName: "body"
            x: 16
            width: 448
            detail: host.detail
            contentType: host.contentType
            isStreaming: host.streaming
            error: host.error
            retryOffered: host.offersRetry
            onSpeak: text => host.spoken = host.spoken.concat([text])
            onRetry: host.retries += 1
        }
    }
}
)",
            { { QStringLiteral("detail"), QVariant::fromValue(detail) }, { QStringLiteral("contentType"), contentType },
                { QStringLiteral("streaming"), streaming } },
            480, 1000);
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        body = find(QStringLiteral("body"));
        render();
    }
    // Lists the keys of the visible sections in the order of the child items, not by measured
    // position. Hidden sections and helper items with other names are skipped, and a body without
    // the section container gives an empty list.
    QStringList sectionKeys() const
    {
        QStringList keys;
        const QQuickItem *sections = body->findChild<QQuickItem *>(QStringLiteral("detailSections"));
        for (QQuickItem *item : sections ? sections->childItems() : QList<QQuickItem *>()) {
            // 14 is the length of "detailSection_", so what remains is the bare key; the two must
            // change together.
            if (item->isVisible() && item->objectName().startsWith(u"detailSection_"))
                keys.append(item->objectName().mid(14));
        }
        return keys;
    }
};

TEST_F(CaptureDetailBodyTest, EachContentTypeShowsItsSectionsInOrder)
{
    struct Case {
        QString type;
        QStringList keys;
    };
    const Case cases[] = {
        { QStringLiteral("WORD"),
            { "example_sentence", "collocations", "synonyms", "etymology", "usage_notes", "learner_traps" } },
        { QStringLiteral("PHRASE"),
            { "example_sentence", "pronunciation_tips", "grammar_pattern", "similar_phrases", "learner_traps" } },
        { QStringLiteral("SENTENCE"), { "pronunciation_tips", "variations" } },
    };
    load(fullDetail(), QStringLiteral("WORD"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        // Only the type changes while the detail stays, so sections of the previous type must
        // disappear without a reload.
        host->setProperty("contentType", c.type);
        render();
        EXPECT_EQ(sectionKeys(), c.keys);
        capture(QStringLiteral("sections-") + c.type.toLower());
    }
    // Extensions follow the sections whatever the type.
    QQuickItem *extensions = find(QStringLiteral("detailExtensions"));
    // The loop ended on SENTENCE, the type with the fewest sections, and the extensions are still
    // there.
    EXPECT_TRUE(extensions->isVisible());
}

// Each section draws only its renderer's parts: text (under a header), bullets, chips with or without
// frequencies, or traps.
TEST_F(CaptureDetailBodyTest, EachSectionIsDrawnByItsRenderer)
{
    // The two flags stand for one or no visible part, the numbers for exact counts. A zero matters
    // as much as the rest: it catches a section that also draws the parts of another renderer.
    struct Case {
        const char *type;
        const char *key;
        bool text;
        bool translation;
        int bullets;
        int chips;
        int frequencies;
        int traps;
    };
    // The counts follow from `fullDetail`: "similar_phrases" has two chips but one frequency,
    // because the second phrase has an empty one.
    const Case cases[] = {
        { "WORD", "example_sentence", true, true, 0, 0, 0, 0 },
        { "WORD", "collocations", false, false, 2, 0, 0, 0 },
        { "WORD", "synonyms", false, false, 0, 2, 0, 0 },
        { "WORD", "etymology", true, false, 0, 0, 0, 0 },
        { "WORD", "learner_traps", false, false, 0, 0, 0, 2 },
        { "PHRASE", "grammar_pattern", true, false, 0, 0, 0, 0 },
        { "PHRASE", "similar_phrases", false, false, 0, 2, 1, 0 },
        { "SENTENCE", "variations", true, false, 0, 0, 0, 0 },
    };
    load(fullDetail(), QStringLiteral("WORD"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.key);
        host->setProperty("contentType", QString::fromLatin1(c.type));
        render();
        const QString key = QString::fromLatin1(c.key);
        QQuickItem *section = find(u"detailSection_" + key);
        ASSERT_NE(section, nullptr);
        // Searches inside this section only, so bullets or chips of its neighbours do not count.
        const auto count = [section](const QString &name) { return int(visibleNamed(section, name).size()); };
        EXPECT_EQ(count(u"detailText_" + key), c.text ? 1 : 0);
        EXPECT_EQ(count(u"detailTranslation_" + key), c.translation ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("detailBullet")), c.bullets);
        EXPECT_EQ(count(QStringLiteral("detailChip")), c.chips);
        EXPECT_EQ(count(QStringLiteral("detailChipFrequency")), c.frequencies);
        EXPECT_EQ(count(QStringLiteral("detailTrap")), c.traps);
    }
}

TEST_F(CaptureDetailBodyTest, TextIsShownVerbatimAndOnlyExtensionsReadMarkdown)
{
    load(fullDetail(), QStringLiteral("WORD"));
    QQuickItem *usage = find(QStringLiteral("detailText_usage_notes"));
    EXPECT_EQ(usage->property("text").toString(), QStringLiteral("可数名词，注意 **不要** 漏掉冠词"));
    EXPECT_EQ(usage->property("font").value<QFont>().pixelSize(), 13);
    const QList<QQuickItem *> lines = visibleNamed(body, QStringLiteral("detailExtensionLine"));
    // Four lines from the first extension and one from the second; the indexes used below rest on
    // this order.
    ASSERT_EQ(lines.size(), 5);
    // The bold run is styled and its markers are gone; the plain line keeps its marker text.
    const QString boldLine = lines.at(1)->property("text").toString();
    // Either weight passes as bold, so the check does not depend on how the styled text is written
    // out.
    EXPECT_TRUE(boldLine.contains(u"font-weight:700") || boldLine.contains(u"font-weight:600"))
        << boldLine.toStdString();
    EXPECT_FALSE(boldLine.contains(u"**"));
    EXPECT_TRUE(lines.at(2)->property("text").toString().contains(u"1. 编号照原样"));
    const QList<QQuickItem *> labels = visibleNamed(body, QStringLiteral("detailExtensionLabel"));
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels.at(0)->property("text").toString(), QStringLiteral("语域"));
    EXPECT_EQ(labels.at(1)->property("text").toString(), QStringLiteral("我的例句"));
    // Only the user's extension carries the badge.
    const QList<QQuickItem *> badges = visibleNamed(body, QStringLiteral("detailRequirementBadge"));
    ASSERT_EQ(badges.size(), 1);
    // There is one badge, and it must lie below the first extension's label, which places it with
    // the second, the user's own. Scene coordinates make items with different parents comparable.
    EXPECT_GT(badges.first()->mapToScene(QPointF()).y(), labels.at(0)->mapToScene(QPointF()).y() + 1);
    const QList<QQuickItem *> badgeTexts = badges.first()->findChildren<QQuickItem *>();
    ASSERT_FALSE(badgeTexts.isEmpty());
    EXPECT_EQ(badgeTexts.first()->property("text").toString(),
        LexoTexts::string(QStringLiteral("wordDetail.detailRequirement")));
    // Traps: a trap without its correct form is plain text; the other has both rows and no note.
    EXPECT_EQ(visibleNamed(body, QStringLiteral("detailTrapPlain")).size(), 1);
    EXPECT_EQ(visibleNamed(body, QStringLiteral("detailTrapWrong")).size(), 1);
    // The strikeout marks the wrong form in the trap that has both rows.
    EXPECT_TRUE(
        visibleNamed(body, QStringLiteral("detailTrapWrong")).first()->property("font").value<QFont>().strikeOut());
    EXPECT_TRUE(visibleNamed(body, QStringLiteral("detailTrapNote")).isEmpty());
}

TEST_F(CaptureDetailBodyTest, ThePlayButtonsSpeakTheSentenceOrTheWholeText)
{
    load(fullDetail(), QStringLiteral("PHRASE"));
    // Only the sentence is spoken, although its translation is part of the same section.
    loader.click(find(QStringLiteral("detailPlay_example_sentence")));
    host->setProperty("contentType", QStringLiteral("SENTENCE"));
    render();
    loader.click(find(QStringLiteral("detailPlay_variations")));
    // The list also proves that each click gave exactly one signal, and that the line break within
    // the variations is kept.
    EXPECT_EQ(host->property("spoken").toStringList(),
        (QStringList { QStringLiteral("An apple a day keeps the doctor away."),
            QStringLiteral("Apples a day…\nAn apple daily") }));
    // Play buttons are keyboard-reachable.
    QQuickItem *play = find(QStringLiteral("detailPlay_variations"));
    EXPECT_TRUE(play->activeFocusOnTab());
    // No play button on a text section that is not playable.
    EXPECT_FALSE(find(QStringLiteral("detailPlay_pronunciation_tips"))->isVisible());
}

TEST_F(CaptureDetailBodyTest, StreamingAnEmptyDetailShowsThreeSkeletonRowsUntilTheFirstField)
{
    // The skeleton needs both an empty detail and streaming; this test later takes away the first
    // and leaves the second.
    load(CaptureDetail {}, QStringLiteral("WORD"), true);
    QQuickItem *skeleton = find(QStringLiteral("detailSkeleton"));
    ASSERT_TRUE(skeleton->isVisible());
    const QList<QQuickItem *> rows = visibleNamed(skeleton, QStringLiteral("detailSkeletonRow"));
    ASSERT_EQ(rows.size(), 3);
    for (QQuickItem *row : rows) {
        const QList<QQuickItem *> bars = row->childItems();
        ASSERT_EQ(bars.size(), 2);
        EXPECT_EQ(bars.at(0)->size(), QSizeF(48, 11));
        EXPECT_EQ(bars.at(1)->size(), QSizeF(448, 14));
        // The first bar is 11 high, so the second starts after a gap of 4 and the pair ends at 15
        // + 14 = 29. With rows 39 apart, that leaves 10 between one row and the next.
        EXPECT_EQ(bars.at(1)->y(), 15);
    }
    EXPECT_EQ(rows.at(1)->mapToScene(QPointF()).y() - rows.at(0)->mapToScene(QPointF()).y(), 39);
    EXPECT_EQ(skeleton->mapToItem(body, QPointF()).y(), 8);
    capture(QStringLiteral("skeleton"));

    CaptureDetail first;
    first.etymology = QStringLiteral("e");
    // Streaming is still on, so it is the arrival of a field that ends the skeleton, not the end
    // of the stream.
    host->setProperty("detail", QVariant::fromValue(first));
    render();
    EXPECT_FALSE(skeleton->isVisible());
    EXPECT_EQ(sectionKeys(), QStringList { "etymology" });
}

TEST_F(CaptureDetailBodyTest, TheErrorBannerOffersRetryOnlyForARetryableErrorWithARetryAction)
{
    CaptureDetail partial;
    partial.exampleSentence = QStringLiteral("A sentence that arrived.");
    load(partial, QStringLiteral("WORD"), true);
    struct Case {
        const char *name;
        bool retryable;
        bool offered;
        bool shows;
    };
    // The button needs both conditions, while the banner itself is visible in each of the cases.
    const Case cases[] = {
        { "retryable and offered", true, true, true },
        { "not retryable", false, true, false },
        { "not offered", true, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ErrorState error { QStringLiteral("SYNC_STREAM_ABORTED"), QStringLiteral("详情加载中断"),
            QStringLiteral("请检查网络后重试"), c.retryable };
        host->setProperty("error", QVariant::fromValue(error));
        host->setProperty("offersRetry", c.offered);
        render();
        QQuickItem *banner = find(QStringLiteral("detailError"));
        ASSERT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->findChild<QQuickItem *>(QStringLiteral("bannerRetry"))->isVisible(), c.shows);
    }
    // Sections that arrived stay above the banner; no skeleton once a field is there.
    EXPECT_EQ(sectionKeys(), QStringList { "example_sentence" });
    EXPECT_FALSE(find(QStringLiteral("detailSkeleton"))->isVisible());
    // The error left by the last case is retryable, so offering the action again is enough to
    // bring the button back for the click. A case added at the end with an error that cannot be
    // retried would break this step.
    host->setProperty("offersRetry", true);
    render();
    capture(QStringLiteral("sections-and-banner"));
    loader.click(find(QStringLiteral("detailError"))->findChild<QQuickItem *>(QStringLiteral("bannerRetry")));
    EXPECT_EQ(host->property("retries").toInt(), 1);
}

TEST_F(CaptureDetailBodyTest, ChipsWrapInsideTheBodyWidth)
{
    CaptureDetail detail;
    // Twelve chips are too many for one row of 448, so they have to wrap.
    for (int index = 0; index < 12; ++index)
        detail.synonyms.append(QStringLiteral("synonym-%1").arg(index));
    load(detail, QStringLiteral("WORD"));
    const QList<QQuickItem *> chips = visibleNamed(body, QStringLiteral("detailChip"));
    ASSERT_EQ(chips.size(), 12);
    const double top = chips.first()->y();
    double right = 0;
    int rows = 1;
    for (QQuickItem *chip : chips) {
        right = std::max(right, chip->x() + chip->width());
        // A chip opens a new row when it lies below the first row and at the left edge; the 1
        // absorbs rounding. Counting starts at 1 for the first row.
        if (chip->y() > top + 1 && chip->x() == 0)
            ++rows;
    }
    // The widest reach of any chip must stay within the body, so wrapping happens before a chip
    // would cross the edge.
    EXPECT_LE(right, 448);
    EXPECT_GT(rows, 1);
    EXPECT_TRUE(visibleNamed(body, QStringLiteral("detailChipFrequency")).isEmpty());
}

} // namespace
} // namespace lexo
