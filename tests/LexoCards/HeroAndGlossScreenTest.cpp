/*
 * Drives a headword and its list of senses in a window and checks what can be read and clicked
 * there. A test first calls load(), which builds the host scene and sets root; the helpers then
 * look up items in that scene by name. Several tests change root's properties afterwards and look
 * again, rendering a frame first where the sense lines have to be rebuilt.
 */
#include "LexoDesignSystem/DesignSystemQmlFixture.h"

#include <QFont>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// Gives every sense the part of speech "n.", so a line showing anything else did not come from
// this list.
QVariantList heroAndGlossScreenSenses(const QStringList &translations)
{
    QVariantList list;
    for (const QString &translation : translations)
        list.append(QVariantMap { { u"translation"_s, translation }, { u"partOfSpeech"_s, u"n."_s } });
    return list;
}

class HeroAndGlossTest : public test::DesignSystemQmlTest {
protected:
    HeroAndGlossTest()
        : DesignSystemQmlTest(QStringLiteral("LexoCards"))
    {
    }

    void load(const QVariantMap &properties)
    {
        root = loader.loadItem(testQml(u"HeroAndGlossHost.qml"_s), properties, 500, 400);
        ASSERT_NE(root, nullptr);
        // Clicks and grabs need an exposed window; the grab that follows renders a frame, so
        // pending layout is done before a test reads items.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        (void)loader.window()->grabWindow();
    }
    // The hero's text as the user reads it.
    QString heroText() const
    {
        QQuickItem *edit = find("heroText");
        QString text;
        // getText returns the characters without rich text formatting, and the range from 0 to
        // length covers the whole text.
        QMetaObject::invokeMethod(
            edit, "getText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0), Q_ARG(int, edit->property("length").toInt()));
        return text;
    }
    QQuickItem *line(int index) const
    {
        // Stays null when the repeater has no item at the index, which counts from 0; marks()
        // keeps within the repeater's count.
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(find("senseRepeater"), "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item;
    }
    QStringList marks() const
    {
        QStringList result;
        const int count = find("senseRepeater")->property("count").toInt();
        for (int i = 0; i < count; ++i)
            result.append(line(i)->findChild<QQuickItem *>(u"senseMark"_s)->property("text").toString());
        return result;
    }

    QQuickItem *root = nullptr;
};

TEST_F(HeroAndGlossTest, HeadwordSizeAndLiteralText)
{
    load({ { u"text"_s, u"<b>x</b><img src=x>"_s } });
    // Read as markup, the tags would vanish and little more than the x would come back.
    EXPECT_EQ(heroText(), u"<b>x</b><img src=x>"_s);
    QQuickItem *edit = find("heroText");
    EXPECT_EQ(edit->property("font").value<QFont>().pixelSize(), 24); // 19 characters
    EXPECT_TRUE(edit->property("readOnly").toBool());

    root->setProperty("text", u"a b c"_s);
    root->setProperty("stress",
        QVariantList { QVariantMap { { u"word"_s, u"a"_s } },
            QVariantMap { { u"word"_s, u"b"_s }, { u"stressed"_s, true } }, QVariantMap { { u"word"_s, u"c"_s } } });
    // Marking b as stressed may change how the words look but must not add or drop a character.
    EXPECT_EQ(heroText(), u"a b c"_s);
    // Five characters, spaces included, take the larger size, so the size follows a text set after
    // loading.
    EXPECT_EQ(edit->property("font").value<QFont>().pixelSize(), 32);
}

TEST_F(HeroAndGlossTest, FourSensesCollapseToThreeAndAChip)
{
    load({ { u"text"_s, u"run"_s },
        { u"meanings"_s, heroAndGlossScreenSenses({ u"跑"_s, u"奔跑"_s, u"经营"_s, u"运行"_s }) } });
    EXPECT_EQ(marks(), (QStringList { u"① "_s, u"② "_s, u"③ "_s }));
    QQuickItem *chip = find("showMoreChip");
    ASSERT_TRUE(chip->isVisible());
    // Four senses less the three shown leave one, hence +1.
    EXPECT_EQ(find("showMoreTag")->property("label").toString(), u"+1"_s);
    EXPECT_EQ(find("showMoreTag")->property("trailingIcon").toString(), u"chevron.down"_s);
    capture(u"collapsed"_s);

    // The point lies 10 pixels inside the chip and is mapped to the scene, because the click is
    // given in window coordinates.
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, chip->mapToScene(QPointF(10, 10)).toPoint());
    EXPECT_EQ(root->property("showMores").toInt(), 1);
    // The click is seen through the host's counter; the test sets expanded itself and then
    // renders, so the fourth line exists before marks() counts.
    root->setProperty("expanded", true);
    (void)loader.window()->grabWindow();
    EXPECT_EQ(marks(), (QStringList { u"① "_s, u"② "_s, u"③ "_s, u"④ "_s }));
    EXPECT_FALSE(chip->isVisible());
    capture(u"expanded"_s);
}

TEST_F(HeroAndGlossTest, WithoutShowMoreTheChipIsAPlainCount)
{
    load({ { u"text"_s, u"run"_s }, { u"canShowMore"_s, false },
        { u"meanings"_s, heroAndGlossScreenSenses({ u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s }) } });
    QQuickItem *chip = find("showMoreChip");
    // Five senses less three shown give +2, this time without the chevron.
    EXPECT_EQ(find("showMoreTag")->property("label").toString(), u"+2"_s);
    EXPECT_EQ(find("showMoreTag")->property("trailingIcon").toString(), QString());
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, chip->mapToScene(QPointF(10, 10)).toPoint());
    // A click at the same spot that raised the counter in the test above must leave it at 0 here.
    EXPECT_EQ(root->property("showMores").toInt(), 0);
}

TEST_F(HeroAndGlossTest, PhraseAndFallbackLines)
{
    load({ { u"text"_s, u"go running"_s }, { u"contentType"_s, u"phrase"_s },
        { u"meanings"_s, heroAndGlossScreenSenses({ u"跑"_s, u"奔跑"_s }) } });
    // A phrase joins its senses into one line of text instead of numbered lines.
    EXPECT_EQ(find("glossPlain")->property("text").toString(), u"跑 ／ 奔跑"_s);

    root->setProperty("contentType", u"word"_s);
    root->setProperty("meanings", heroAndGlossScreenSenses({ u"run"_s, u"跑"_s }));
    (void)loader.window()->grabWindow();
    // One entry holding an empty string: a single line is left, and it carries no number.
    EXPECT_EQ(marks(), QStringList { QString() });
    QQuickItem *first = line(0);
    // "v." instead of the helper's "n." shows that the line is the fallback, not one of the two
    // senses passed in. The two trailing spaces belong to the text.
    EXPECT_EQ(first->findChild<QQuickItem *>(u"sensePartOfSpeech"_s)->property("text").toString(), u"v.  "_s);
    EXPECT_EQ(first->findChild<QQuickItem *>(u"senseTranslation"_s)->property("text").toString(), u"备用译文"_s);
}

TEST_F(HeroAndGlossTest, AigcLabelReadsAsOneElement)
{
    load({ { u"text"_s, u"run"_s } });
    EXPECT_EQ(find("aigcText")->property("text").toString(), u"AI 生成"_s);
    EXPECT_EQ(root->property("aigcName").toString(), u"本内容由人工智能生成"_s);
}

} // namespace
} // namespace lexo
