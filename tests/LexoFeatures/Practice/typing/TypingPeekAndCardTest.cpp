#include "LexoFeatures/Practice/PracticeViewFixture.h"

#include "LexoFeatures/Practice/typing/TypingMetrics.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/word/Pronunciation.h"

#include <QQmlProperty>

namespace lexo::test {
namespace {

// A word of these tests: its content and type, the Chinese "词<id>".
LibraryWordResponse peekWord(const QString &id, const QString &content, const QString &type)
{
    LibraryWordResponse word = listeningWord(id);
    word.content = content;
    word.contentType = type;
    return word;
}

SentenceToken peekToken(const QString &word, const QString &gb, const QString &us)
{
    return SentenceToken { gb, us, false, false, false, word };
}

class TypingPeekAndCardTest : public PracticeViewTest {
protected:
    QString text(const char *name) const { return item(name)->property("text").toString(); }
    void holdTab()
    {
        press(Qt::Key_Tab, QStringLiteral("\t"));
        settle();
    }
    void releaseTab()
    {
        release(Qt::Key_Tab, QStringLiteral("\t"));
        settle();
    }
    // Waits until the card's fade ended: in, at full opacity; out, once the faded card is let go.
    void waitForCard(bool shown)
    {
        if (shown)
            ASSERT_TRUE(loader.waitForProperty(item("practiceDetailCard"), "opacity", 1.0));
        else
            ASSERT_TRUE(QTest::qWaitFor([this] { return item("practiceDetailCard") == nullptr; }));
        settle();
    }
};

TEST_F(TypingPeekAndCardTest, ThePeekShowsTheTranslationAndTheWordUnderTheCursorInTheAccent)
{
    LibraryWordResponse phrase
        = peekWord(QStringLiteral("w1"), QStringLiteral("look up to someone"), QStringLiteral("PHRASE"));
    phrase.sentenceTokens
        = QList<SentenceToken> { peekToken(QStringLiteral("look"), QStringLiteral("lʊk"), QStringLiteral("lʊk")),
              peekToken(QStringLiteral("up"), QStringLiteral("ʌp"), QStringLiteral("ʌp̚")) };
    LibraryWordResponse word = peekWord(QStringLiteral("w2"), QStringLiteral("go"), QStringLiteral("WORD"));
    word.pronunciation = Pronunciation::string(QStringLiteral("ɡəʊ"));
    serveWords(QStringLiteral("g"), QStringLiteral("职场"), QList<LibraryWordResponse> { phrase, word });
    showTyping();
    waitForColumn(true);
    EXPECT_FALSE(shows("typingPeekFace")) << "no peek before Tab";

    holdTab();
    EXPECT_TRUE(shows("typingPeekFace"));
    EXPECT_FALSE(shows("practiceGroupChip")) << "the peek takes the switcher's place";
    EXPECT_EQ(text("typingPeekTranslation"), QStringLiteral("词w1"));
    EXPECT_EQ(text("typingPeekWord"), QStringLiteral("look"));
    EXPECT_EQ(text("typingPeekIPA"), QStringLiteral("/lʊk/"));
    EXPECT_TRUE(shows("typingPeekSpeak"));
    EXPECT_FALSE(shows("typingPeekPronunciation"));
    capture(QStringLiteral("peekLong"));

    // A click on the speak button says the item and keeps the peek.
    loader.click(item("typingPeekSpeak"));
    EXPECT_EQ(s.speaker.spoken.last(), QStringLiteral("look up to someone"));
    EXPECT_TRUE(view()->property("detailPeek").toBool());
    releaseTab();
    EXPECT_FALSE(shows("typingPeekFace"));
    EXPECT_TRUE(shows("practiceGroupChip"));

    // The chip follows the cursor into the next word, in the British IPA once that accent is chosen.
    typeText(QStringLiteral("look u"));
    s.defaults.setValue(LexoSettingsKeys::audioAccent, QStringLiteral("en-GB"));
    holdTab();
    EXPECT_EQ(text("typingPeekWord"), QStringLiteral("up"));
    EXPECT_EQ(text("typingPeekIPA"), QStringLiteral("/ʌp/"));
    releaseTab();
    // Past the last token: no chip, the speak button stays.
    typeText(QStringLiteral("p t"));
    holdTab();
    EXPECT_FALSE(shows("typingPeekChip"));
    EXPECT_TRUE(shows("typingPeekSpeak"));
    releaseTab();

    // A word with its library word shows the pronunciation label instead.
    s.typing.startFromItem(QStringLiteral("w2"));
    holdTab();
    EXPECT_EQ(text("typingPeekTranslation"), QStringLiteral("词w2"));
    EXPECT_TRUE(shows("typingPeekPronunciation"));
    EXPECT_FALSE(shows("typingPeekSpeak"));
    EXPECT_FALSE(shows("typingPeekChip"));
    capture(QStringLiteral("peekWord"));
    releaseTab();
}

TEST_F(TypingPeekAndCardTest, ThePinnedCardShowsTheItemAndClosesByItsButtonOrKeys)
{
    LibraryWordResponse word = peekWord(QStringLiteral("w1"), QStringLiteral("go"), QStringLiteral("WORD"));
    word.pronunciation = Pronunciation::string(QStringLiteral("ɡəʊ"));
    LibraryWordResponse rich = peekWord(QStringLiteral("w2"), QStringLiteral("take off"), QStringLiteral("PHRASE"));
    rich.exampleSentence = QStringLiteral("The plane took off on time despite the storm over the coast.");
    rich.exampleSentenceTranslation = QStringLiteral("尽管海岸上空有风暴，飞机还是准时起飞了。");
    rich.collocations = QStringList { QStringLiteral("take off clothes"), QStringLiteral("take off the lid"),
        QStringLiteral("take a day off") };
    rich.synonyms = QStringList { QStringLiteral("depart"), QStringLiteral("remove"), QStringLiteral("soar") };
    rich.collocations->append({ QStringLiteral("take off weight"), QStringLiteral("take off running"),
        QStringLiteral("take off from work"), QStringLiteral("take off at dawn") });
    rich.etymology = QStringLiteral(
        "由 take（拿）与 off（离开）组合而成，最早指把东西从某处拿开，后来引申为飞机离开地面、事业迅速起步等含义。");
    rich.meanings = QList<LibraryMeaning> { LibraryMeaning { QStringLiteral("v."),
                                                QStringLiteral("起飞；脱下；突然成功"), std::nullopt },
        LibraryMeaning { QStringLiteral("n."), QStringLiteral("起飞；模仿"), std::nullopt } };
    rich.usageNotes = QStringLiteral("作“起飞”讲时不及物。作“脱下”讲时宾语可放在 off 前后，代词只能放中间。"
                                     "作“休假”讲时常说 take a day off 或 take the afternoon off。"
                                     "口语中还可表示模仿某人或突然走红，需结合语境判断。");
    serveWords(QStringLiteral("g"), QStringLiteral("职场"), QList<LibraryWordResponse> { word, rich });
    showTyping();
    waitForColumn(true);
    EXPECT_FALSE(shows("practiceDetailCard"));

    // Ctrl+I pins the card: the headline and the word's information below it, no taller than its content.
    hit(Qt::Key_I, QStringLiteral("\t"), Qt::ControlModifier);
    waitForCard(true);
    QQuickItem *card = item("practiceDetailCard");
    EXPECT_EQ(card->width(), 460);
    EXPECT_EQ(text("practiceDetailHeadline"), QStringLiteral("go"));
    EXPECT_TRUE(shows("practiceDetailInfo"));
    EXPECT_FALSE(shows("practiceDetailTranslation"));
    EXPECT_LT(card->height(), 520);
    EXPECT_FALSE(item("practiceDetailScroller")->property("interactive").toBool()) << "a short card does not scroll";
    EXPECT_EQ(
        QQmlProperty::read(item("practiceDetailInfo"), "modules").toStringList().first(), QStringLiteral("meaning"));
    capture(QStringLiteral("pinnedShort"));

    // The card follows the typing position; a long one is 520 tall and scrolls.
    s.typing.startFromItem(QStringLiteral("w2"));
    settle();
    EXPECT_EQ(text("practiceDetailHeadline"), QStringLiteral("take off"));
    ASSERT_EQ(s.typing.currentDetail()->word().id, QStringLiteral("w2"));
    EXPECT_EQ(card->height(), 520);
    QQuickItem *scroller = item("practiceDetailScroller");
    EXPECT_TRUE(scroller->property("interactive").toBool());
    capture(QStringLiteral("pinnedLong"));
    const QPointF inside = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
    // The wheel turned towards the user scrolls the card (its speed comes from the events' times).
    for (ulong time = 1000; time < 1400; time += 40) {
        QWheelEvent wheel(inside, loader.window()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.setTimestamp(time);
        QCoreApplication::sendEvent(loader.window(), &wheel);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroller->property("contentY").toDouble() > 0; }));

    // Keys still type while the card is open; its close button unpins and gives the keys back.
    hit(Qt::Key_T, QStringLiteral("t"));
    EXPECT_EQ(cursor(), 1);
    loader.click(item("practiceDetailClose"));
    EXPECT_FALSE(view()->property("islandPinned").toBool());
    waitForCard(false);
    EXPECT_FALSE(shows("practiceDetailCard"));
    EXPECT_EQ(s.typing.currentDetail(), nullptr);
    hit(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(cursor(), 2);

    // Ctrl+I pins again, Escape unpins.
    hit(Qt::Key_I, QStringLiteral("\t"), Qt::ControlModifier);
    waitForCard(true);
    hit(Qt::Key_Escape, QStringLiteral("\x1b"));
    waitForCard(false);
    EXPECT_EQ(s.typing.session()->state(), PracticeSessionState::running);
}

// The line being typed stays in sight while the card is pinned: on the first line, on a line further
// down the stream, after Return, under a short and under a long card, and when pinned anew.
TEST_F(TypingPeekAndCardTest, ThePinnedCardLeavesTheLineBeingTypedInSight)
{
    QList<LibraryWordResponse> words;
    for (const QString &content : { QStringLiteral("go"), QStringLiteral("take off"), QStringLiteral("harbor"),
             QStringLiteral("look up"), QStringLiteral("resilient"), QStringLiteral("kiwi") }) {
        LibraryWordResponse word
            = peekWord(QStringLiteral("w%1").arg(words.size() + 1), content, QStringLiteral("WORD"));
        word.exampleSentence = QStringLiteral("An example that makes the card taller than the room it has.");
        word.collocations = QStringList { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
            QStringLiteral("four"), QStringLiteral("five"), QStringLiteral("six") };
        word.etymology = QStringLiteral("一段足够长的词源说明，让卡片比它能占的地方更高，于是它要滚动才能读完。");
        words.append(word);
    }
    words[0].exampleSentence.reset();
    words[0].collocations.reset();
    words[0].etymology.reset();
    serveWords(QStringLiteral("g"), QStringLiteral("职场"), words);
    showTyping();
    waitForColumn(true);

    // The current line's characters (its row without the gap to the next) lie inside the lines'
    // viewport, clear of the card, at full strength; checked once the glide has come to rest.
    const auto lineInSight = [this](const char *state) {
        const qsizetype line = s.typing.stream()->currentLine;
        QQuickItem *row = item(QStringLiteral("typingRow:%1").arg(line).toLatin1().constData());
        QQuickItem *card = item("practiceDetailCard");
        QQuickItem *viewport = item("typingStreamViewport");
        if (!row || !card || !viewport)
            return false;
        const double gap = TypingMetrics::rowGap;
        const QRectF body = row->mapRectToScene(QRectF(0, 0, row->width(), row->height() - gap));
        const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const QRectF seen = viewport->mapRectToScene(QRectF(0, 0, viewport->width(), viewport->height()));
        const bool clear = !body.intersects(cardRect) && seen.contains(body) && row->opacity() == 1.0;
        if (clear)
            capture(QString::fromLatin1(state));
        return clear;
    };

    hit(Qt::Key_I, QStringLiteral("\t"), Qt::ControlModifier);
    waitForCard(true);
    ASSERT_EQ(s.typing.stream()->currentLine, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineInSight("firstLine"); })) << "the first line lies under the card";

    s.typing.startFromItem(QStringLiteral("w4"));
    settle();
    ASSERT_GT(s.typing.stream()->currentLine, 2);
    EXPECT_EQ(text("practiceDetailHeadline"), QStringLiteral("look up"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineInSight("laterLine"); })) << "a later line lies under the card";

    typeText(QStringLiteral("look up"));
    hit(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineInSight("afterReturn"); })) << "the next line lies under the card";

    // Unpinned the lines go back to their usual place; pinned again the line is in sight again.
    hit(Qt::Key_Escape, QStringLiteral("\x1b"));
    waitForCard(false);
    hit(Qt::Key_I, QStringLiteral("\t"), Qt::ControlModifier);
    waitForCard(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineInSight("pinnedAgain"); })) << "the line lies under the card";
}

// The card alone, for items the drills cannot build from the library.
inline const QByteArray detailCardScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    required property practiceItem item
    width: 600
    height: 700
    color: LexoColor.background

    PracticeDetailCard {
        objectName: "card"
        x: 70
        y: 40
        item: parent.item
    }
}
)";

TEST_F(TypingPeekAndCardTest, ACardWithoutALibraryWordShowsItsTranslationAndCutsTheHeadlineToTwoLines)
{
    const QString longTarget = QStringLiteral(
        "When the weather turns cold in the mountains we light a fire and tell old stories until the morning "
        "comes and the snow has covered every road that leads back down to the town below");
    QQuickItem *scene = loader.loadItemText(detailCardScene,
        { { QStringLiteral("item"),
            QVariant::fromValue(
                PracticeItem { {}, longTarget, QStringLiteral("山里天冷的时候"), {}, std::nullopt }) } },
        600, 700);
    settle();
    auto *headline = loader.find<QQuickItem>(QStringLiteral("practiceDetailHeadline"));
    EXPECT_EQ(headline->property("lineCount").toInt(), 2);
    EXPECT_TRUE(headline->property("truncated").toBool());
    EXPECT_EQ(loader.find<QQuickItem>(QStringLiteral("practiceDetailTranslation"))->property("text").toString(),
        QStringLiteral("山里天冷的时候"));
    EXPECT_EQ(loader.find<QQuickItem>(QStringLiteral("practiceDetailInfo")), nullptr);
    capture(QStringLiteral("translationOnly"));

    // Neither a library word nor a translation: the headline alone.
    scene->setProperty(
        "item", QVariant::fromValue(PracticeItem { {}, QStringLiteral("hello"), std::nullopt, {}, std::nullopt }));
    settle();
    EXPECT_FALSE(loader.find<QQuickItem>(QStringLiteral("practiceDetailTranslation"))->isVisible());
    auto *card = loader.find<QQuickItem>(QStringLiteral("card"));
    // The column lays out again at the next polish: the headline's line and the padding.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->height() == headline->height() + 2 * 16; })) << card->height();
    capture(QStringLiteral("headlineOnly"));
}

} // namespace
} // namespace lexo::test
