#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/SampleSentence.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeAudioPlayback.h"

#include <QByteArray>
#include <QQmlComponent>
#include <QVariant>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// A full word card with the player's utterance and the accent setting installed as the root
// installs them, over a fake player and a real settings file.
class WordCardTest : public test::DesignSystemQmlTest {
protected:
    void load(const QVariantMap &properties = {})
    {
        const QUrl url = QUrl::fromLocalFile(
            qEnvironmentVariable("LEXO_SOURCE_DIR") + QStringLiteral("/tests/LexoCards/qml/WordCard.qml"));
        root = loader.loadItem(url, properties, 420, 560);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        fit();
    }
    // The window `width` wide and as tall as the card, so that screenshots show the whole card and
    // nothing more.
    void fit(int width = 420) const
    {
        loader.window()->resize(width, loader.window()->height());
        root->setWidth(width);
        settle();
        const int height = int(std::ceil(root->implicitHeight()));
        loader.window()->resize(width, height);
        root->setHeight(height);
        settle();
    }
    QRectF sceneRect(const char *objectName) const
    {
        const QQuickItem *item = find(objectName);
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    void settle() const { (void)loader.window()->grabWindow(); }
    QString text(const char *objectName) const { return find(objectName)->property("text").toString(); }
    bool shown(const char *objectName) const { return find(objectName)->isVisible(); }
    qreal fill() const { return find("playbackFill")->opacity(); }
    QString tab() const
    {
        QTest::keyClick(loader.window(), Qt::Key_Tab);
        const QQuickItem *focused = loader.window()->activeFocusItem();
        return focused ? focused->objectName() : QString();
    }

    void setAccent(const QString &raw) { defaults.setValue(LexoSettingsKeys::audioAccent, raw); }

    test::FakeAudioPlayback player;
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    PlaybackUtterance utterance { player };
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    AudioAccentSetting accent { defaults };
    SingletonInstallation<AudioAccentSetting> accentInstalled { accent };
    QQuickItem *root = nullptr;
};

// What assistive technology reads for `item` (its Accessible.name).
QString accessibleName(const QQuickItem *item)
{
    for (const QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("name").toString();
    }
    return {};
}

TEST_F(WordCardTest, BadgeHintOrNothingByAccent)
{
    const struct {
        const char *name;
        QString accent;
        QVariant value;
        bool label;
        QString badge;
        bool hint;
    } cases[] = {
        { "au without a value", u"en-AU"_s, QVariant(), true, u"澳"_s, true },
        { "in", u"en-IN"_s, u"/x/"_s, true, u"印"_s, true },
        { "us without a value", u"en-US"_s, QVariant(), false, {}, false },
        { "plain string under gb", u"en-GB"_s, u"/ˈæp.əl/"_s, true, u"美"_s, false },
        { "unknown accent", u"xx"_s, QVariantMap { { u"en-GB"_s, u"/b/"_s } }, true, u"英"_s, false },
    };
    load();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setAccent(c.accent);
        root->setProperty("pronunciation", c.value);
        settle();
        QQuickItem *label = find("clusterPronunciation");
        EXPECT_EQ(label->isVisible(), c.label);
        if (!c.label) {
            // Nothing drawn and no space taken: the gloss follows the headword directly.
            EXPECT_EQ(label->implicitWidth(), 0);
            const QQuickItem *hero = find("clusterHero");
            EXPECT_EQ(find("clusterGloss")->y(), hero->y() + hero->height() + 4);
            continue;
        }
        EXPECT_EQ(text("accentBadge"), c.badge);
        EXPECT_EQ(shown("unsupportedHint"), c.hint);
        EXPECT_EQ(shown("phonetics"), !c.hint);
        if (c.hint) {
            EXPECT_EQ(text("unsupportedHint"), u"暂无标准音标 · 听音频参考"_s);
        }
    }
    setAccent(u"en-AU"_s);
    fit();
    capture(u"hint"_s);
}

// A list places a card by the height it has when it is made; a height that settles later makes the
// list drop cards it just built and build them again. Made without a window (nothing laid out
// later), the card must already be as tall as it is once drawn.
TEST_F(WordCardTest, ACardIsAsTallWhenMadeAsOnceDrawn)
{
    const struct {
        const char *name;
        QString accent;
        QVariant pronunciation;
    } cases[] = {
        { "phonetics", u"en-US"_s, u"/ˈæp.əl/"_s },
        { "hint for an accent without a transcription", u"en-AU"_s, QVariant() },
        { "no pronunciation", u"en-US"_s, QVariant() },
        { "a long sentence's phonetics, wrapped", u"en-US"_s, test::sampleSentenceIpa(60) },
    };
    load();
    const QUrl url = QUrl::fromLocalFile(
        qEnvironmentVariable("LEXO_SOURCE_DIR") + QStringLiteral("/tests/LexoCards/qml/WordCard.qml"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setAccent(c.accent);
        QQmlComponent component(&loader.engine(), url);
        std::unique_ptr<QObject> made(
            component.createWithInitialProperties({ { u"width"_s, 420 }, { u"pronunciation"_s, c.pronunciation } }));
        auto *card = qobject_cast<QQuickItem *>(made.get());
        ASSERT_NE(card, nullptr) << qPrintable(component.errorString());
        const qreal whenMade = card->implicitHeight();

        card->setParentItem(loader.window()->contentItem());
        card->setZ(1);
        settle();
        EXPECT_EQ(card->implicitHeight(), whenMade);
        card->setParentItem(nullptr);
    }
}

// A sentence's phonetics wrap inside the card, the capsule as wide as the card's text; a word's or a
// phrase's stay on one line in a capsule as wide as they are. Whatever its height, the capsule
// covers nothing of the senses below it.
TEST_F(WordCardTest, LongPhoneticsWrapInsideTheCardAndShortOnesStayOnOneLine)
{
    const struct {
        const char *name;
        int words;
        const char *contentType;
    } lengths[] = {
        { "oneWord", 1, "word" },
        { "phrase", 3, "phrase" },
        { "words20", 20, "sentence" },
        { "words60", 60, "sentence" },
    };
    load();
    double lineHeight = 0;
    for (const int width : { 420, 280 }) {
        for (const auto &length : lengths) {
            SCOPED_TRACE(testing::Message() << length.name << " at " << width);
            root->setProperty("word", test::sampleSentence(length.words));
            root->setProperty("pronunciation", test::sampleSentenceIpa(length.words));
            root->setProperty("contentType", QString::fromLatin1(length.contentType));
            fit(width);
            const QQuickItem *label = find("clusterPronunciation");
            const QQuickItem *phonetics = find("phonetics");
            const QRectF cluster = sceneRect("cluster");
            const QRectF capsule = sceneRect("pronunciationCapsule");
            const QRectF text = sceneRect("phonetics");
            if (lineHeight == 0)
                lineHeight = phonetics->height(); // the first case: one word on one line
            const bool long_ = length.words >= 20;
            EXPECT_EQ(label->implicitWidth() > cluster.width(), long_) << label->implicitWidth();

            EXPECT_GE(capsule.left(), cluster.left());
            EXPECT_LE(capsule.right(), cluster.right());
            EXPECT_GT(text.left(), capsule.left());
            EXPECT_LT(text.right(), capsule.right());
            EXPECT_GT(text.top(), capsule.top());
            EXPECT_LT(text.bottom(), capsule.bottom());
            EXPECT_LE(phonetics->property("contentWidth").toDouble(), phonetics->width());
            const int lines = qRound(phonetics->height() / lineHeight);
            if (long_) {
                EXPECT_GT(lines, 1);
                EXPECT_EQ(capsule.width(), cluster.width());
            } else {
                EXPECT_EQ(lines, 1);
                EXPECT_EQ(capsule.width(), label->implicitWidth());
            }
            EXPECT_GE(sceneRect("clusterGloss").top(), capsule.bottom());
            capture(QString::fromLatin1("%1-%2").arg(QString::fromLatin1(length.name)).arg(width));
        }
    }
}

TEST_F(WordCardTest, ChangedStoredAccentRedraws)
{
    load();
    EXPECT_EQ(text("accentBadge"), u"美"_s);
    EXPECT_TRUE(text("phonetics").contains(u"ˈæp.əl"_s));
    setAccent(u"en-GB"_s);
    EXPECT_EQ(text("accentBadge"), u"英"_s);
    EXPECT_TRUE(text("phonetics").contains(u"ˈæp.l̩"_s));
}

TEST_F(WordCardTest, SentenceTokensFollowTheAccentsReading)
{
    const QVariantList tokens {
        QVariantMap { { u"word"_s, u"the"_s }, { u"ipaUS"_s, u"ðə"_s }, { u"ipaGB"_s, u"ðiː"_s }, { u"linkUS"_s, true },
            { u"linkGB"_s, false }, { u"stressed"_s, false } },
        QVariantMap { { u"word"_s, u"apple"_s }, { u"ipaUS"_s, u"ˈæpl"_s }, { u"ipaGB"_s, u"ˈæpəl"_s },
            { u"linkUS"_s, false }, { u"linkGB"_s, false }, { u"stressed"_s, true } },
    };
    load({ { u"word"_s, u"the apple"_s }, { u"contentType"_s, u"phrase"_s }, { u"sentenceTokens"_s, tokens },
        { u"pronunciation"_s, u"/ðə ˈæpl/"_s } });
    QString html = text("phonetics");
    EXPECT_TRUE(html.contains(u"ðə"_s) && html.contains(u"‿"_s) && html.contains(u"ˈæpl"_s)) << html.toStdString();
    fit();
    capture(u"sentence"_s);
    setAccent(u"en-GB"_s);
    html = text("phonetics");
    EXPECT_TRUE(html.contains(u"ðiː"_s) && html.contains(u"ˈæpəl"_s) && !html.contains(u"‿"_s)) << html.toStdString();
}

TEST_F(WordCardTest, LightsOnlyWhileThePlayerSpeaksTheSameText)
{
    load({ { u"word"_s, u"caf\u00E9"_s } });
    EXPECT_EQ(fill(), 0);
    capture(u"collapsed"_s);

    player.speak(u"other"_s);
    settle();
    EXPECT_EQ(fill(), 0);
    player.speak(u"cafe\u0301"_s); // the same text, decomposed
    ASSERT_TRUE(test::waitFor([&] { return qFuzzyCompare(fill(), 0.14); }));
    capture(u"playing"_s);
    player.finish();
    ASSERT_TRUE(test::waitFor([&] { return fill() == 0; }));

    root->setProperty("word", QString());
    settle();
    EXPECT_EQ(fill(), 0); // an empty utterance never lights while idle
    player.speak(QString());
    ASSERT_TRUE(test::waitFor([&] { return qFuzzyCompare(fill(), 0.14); })); // but does when it plays
}

// The fill fades in and out with motion, and jumps under reduced motion.
TEST_F(WordCardTest, FillFadesUnlessMotionIsReduced)
{
    load();
    player.speak(u"apple"_s);
    EXPECT_LT(fill(), 0.14);
    ASSERT_TRUE(test::waitFor([&] { return qFuzzyCompare(fill(), 0.14); }));
    player.finish();
    EXPECT_GT(fill(), 0);
    ASSERT_TRUE(test::waitFor([&] { return fill() == 0; }));

    accessibility.setReduceMotion(true);
    player.speak(u"apple"_s);
    EXPECT_TRUE(qFuzzyCompare(fill(), 0.14));
    player.finish();
    EXPECT_EQ(fill(), 0);
}

TEST_F(WordCardTest, CapsuleClickSpeaksAndTheChipExpands)
{
    load();
    QQuickItem *capsule = find("pronunciationCapsule");
    EXPECT_EQ(accessibleName(capsule), u"播放发音"_s);
    QTest::mouseMove(loader.window(), capsule->mapToScene(QPointF(10, 10)).toPoint());
    ASSERT_TRUE(test::waitFor([&] { return qFuzzyCompare(find("hoverBrightening")->opacity(), 0.04); }));
    loader.click(capsule);
    EXPECT_EQ(root->property("speaks").toInt(), 1);
    EXPECT_FALSE(root->property("expanded").toBool());

    loader.click(find("showMoreButton"));
    EXPECT_TRUE(root->property("expanded").toBool());
    EXPECT_EQ(root->property("speaks").toInt(), 1);
    fit();
    ASSERT_TRUE(test::waitFor([&] { return capsule->opacity() == 1; })); // released, not dimmed
    capture(u"expanded"_s);

    loader.click(find("cardBottomRow"), QPointF(200, 8)); // the row collapses again
    EXPECT_FALSE(root->property("expanded").toBool());
}

// Every control of the card in reading order by Tab, each clicked by Space, Return or Enter; the
// hidden delete control is never reached.
TEST_F(WordCardTest, EveryControlIsReachedByKeyboard)
{
    load();
    ASSERT_TRUE(QTest::qWaitForWindowActive(loader.window()));
    EXPECT_EQ(tab(), u"savedGroupChip"_s);
    EXPECT_EQ(tab(), u"saveToggle"_s);
    QTest::keyClick(loader.window(), Qt::Key_Space);
    EXPECT_EQ(root->property("saves").toInt(), -1);
    EXPECT_EQ(tab(), u"pronunciationCapsule"_s);
    QTest::keyClick(loader.window(), Qt::Key_Return);
    EXPECT_EQ(root->property("speaks").toInt(), 1);
    ASSERT_TRUE(test::waitFor([&] {
        return find("pronunciationCapsule")->opacity() == 1 && find("saveToggle")->opacity() == 1;
    })); // the presses have faded back
    capture(u"capsuleFocused"_s);
    EXPECT_EQ(tab(), u"showMoreButton"_s);
    QTest::keyClick(loader.window(), Qt::Key_Enter);
    EXPECT_TRUE(root->property("expanded").toBool());
    // The chip went with the hidden senses; the focus moved on to where Tab would have taken it.
    ASSERT_NE(loader.window()->activeFocusItem(), nullptr);
    EXPECT_EQ(loader.window()->activeFocusItem()->objectName(), u"cardBottomRow"_s);
    QTest::keyClick(loader.window(), Qt::Key_Space);
    EXPECT_FALSE(root->property("expanded").toBool());
    EXPECT_EQ(tab(), u"tagChip0"_s);
    EXPECT_EQ(tab(), u"tagChip1"_s);
    EXPECT_EQ(tab(), u"savedGroupChip"_s);
}

} // namespace
} // namespace lexo
