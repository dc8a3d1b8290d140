#include "LexoCards/CardGlossFormat.h"
#include "LexoCards/CardHeroFormat.h"
#include "LexoCards/IPAStressFormat.h"
#include "LexoCards/PronunciationLabelFormat.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// Values as QML hands them over: JS arrays of plain objects, set through the meta-object.
class CardFormats : public ::testing::Test {
protected:
    void set(QObject &object, const char *property, const QString &script)
    {
        const QJSValue value = engine.evaluate(script);
        ASSERT_FALSE(value.isError()) << value.toString().toStdString();
        ASSERT_TRUE(object.setProperty(property, QVariant::fromValue(value)));
    }

    QJSEngine engine;
};

TEST_F(CardFormats, GlossReadsSensesFromScript)
{
    CardGlossFormat gloss;
    set(gloss, "meanings",
        u"[{translation: '一', partOfSpeech: 'n.'}, {translation: '二'}, {translation: ' '}, "
        "{translation: '三', partOfSpeech: null}, {translation: '四', partOfSpeech: ''}]"_s);
    EXPECT_FALSE(gloss.plain());
    EXPECT_EQ(gloss.hiddenCount(), 1);
    EXPECT_EQ(gloss.showMoreLabel(), u"+1"_s);
    const QVariantList rows = gloss.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).toMap().value(u"partOfSpeech"_s), u"n.  "_s);
    EXPECT_EQ(rows.at(0).toMap().value(u"mark"_s), u"① "_s);
    EXPECT_EQ(rows.at(1).toMap().value(u"partOfSpeech"_s), QString());

    gloss.setExpanded(true);
    EXPECT_EQ(gloss.rows().size(), 4);
    EXPECT_EQ(gloss.hiddenCount(), 0);

    gloss.setContentType(u"phrase"_s);
    EXPECT_TRUE(gloss.plain());
    EXPECT_EQ(gloss.plainText(), u"一 ／ 二 ／ 三 ／ 四"_s);

    set(gloss, "meanings", u"[]"_s);
    gloss.setContentType(u"word"_s);
    gloss.setFallbackTranslation(u"备用"_s);
    set(gloss, "fallbackPartOfSpeech", u"'v.'"_s);
    ASSERT_EQ(gloss.rows().size(), 1);
    EXPECT_EQ(gloss.rows().at(0).toMap().value(u"partOfSpeech"_s), u"v.  "_s);
    set(gloss, "fallbackPartOfSpeech", u"undefined"_s);
    EXPECT_EQ(gloss.rows().at(0).toMap().value(u"partOfSpeech"_s), QString());
}

// The rows feed a repeater that builds a line item per row: inputs that leave the lines as they are
// (a card's bindings settling, a list handed over again) must not announce new rows.
TEST_F(CardFormats, GlossAnnouncesItsRowsOnlyWhenTheyChange)
{
    CardGlossFormat gloss;
    QSignalSpy changes(&gloss, &CardGlossFormat::outputChanged);
    const QString senses = u"[{translation: '一', partOfSpeech: 'n.'}, {translation: '二'}]"_s;
    set(gloss, "meanings", senses);
    ASSERT_EQ(changes.size(), 1);
    set(gloss, "meanings", senses);
    gloss.setFallbackTranslation(u"备用"_s); // used only without usable senses
    set(gloss, "fallbackPartOfSpeech", u"undefined"_s);
    gloss.setExpanded(true); // two senses are all shown either way
    EXPECT_EQ(changes.size(), 1);
    set(gloss, "meanings", u"[{translation: '一', partOfSpeech: 'n.'}, {translation: '三'}]"_s);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(gloss.rows().at(1).toMap().value(u"translation"_s), u"三"_s);
}

TEST_F(CardFormats, HeroAndIpaReadStressFromScript)
{
    CardHeroFormat hero;
    hero.setText(u"a b c"_s);
    set(hero, "stress", u"[{word: 'a'}, {word: 'b', stressed: true}, {word: 'c', stressed: false}]"_s);
    EXPECT_TRUE(hero.stressed());
    EXPECT_EQ(hero.fontSize(), 32);
    EXPECT_TRUE(hero.html().contains(u"<span style=\"color:#3d3428\"> b</span>"_s));
    set(hero, "stress", u"[]"_s);
    EXPECT_FALSE(hero.stressed());
    EXPECT_EQ(hero.html(), u"<span style=\"white-space:pre-wrap\">a b c</span>"_s);

    IPAStressFormat ipa;
    ipa.setIpa(u"/ðə ˈkæt/"_s);
    set(ipa, "stress", u"[{word: 'the', stressed: false}, {word: 'cat', stressed: true}]"_s);
    EXPECT_TRUE(ipa.html().contains(u"<span style=\"font-weight:700\">ˈkæt/</span>"_s));
    set(ipa, "words", u"[]"_s); // present but empty tokens win over the transcription
    EXPECT_EQ(ipa.html(), u"<span style=\"white-space:pre\">//</span>"_s);
    set(ipa, "words", u"null"_s);
    EXPECT_TRUE(ipa.html().contains(u"ˈkæt/"_s));
}

// A card sets its formats' inputs one binding at a time while it is built; each format takes them
// in once, when the card is complete, so that the text items reading its outputs lay out once.
TEST_F(CardFormats, FormatsBuiltByQmlAnnounceTheirOutputsOnce)
{
    QQmlEngine qml;
    qml.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&qml);
    component.setData(R"(
import QtQml
import Lexo.Cards

QtObject {
    id: root

    property string word: "look up"
    property var senses: [{ translation: "一" }, { translation: "二" }, { translation: "三" }, { translation: "四" }]
    property bool open: true
    property int glossOutputs: 0
    property int heroOutputs: 0
    property int labelOutputs: 0

    property CardGlossFormat gloss: CardGlossFormat {
        meanings: root.senses
        contentType: root.word.length > 0 ? "word" : "phrase"
        fallbackTranslation: root.word
        expanded: root.open
        onOutputChanged: root.glossOutputs += 1
    }
    property CardHeroFormat hero: CardHeroFormat {
        text: root.word
        stress: [{ word: "look", stressed: true }, { word: "up", stressed: false }]
        strongColor: root.open ? "#000000" : "#111111"
        softColor: root.open ? "#222222" : "#333333"
        onOutputChanged: root.heroOutputs += 1
    }
    property PronunciationLabelFormat label: PronunciationLabelFormat {
        value: "/lʊk ʌp/"
        utterance: root.word
        stress: [{ word: "look", stressed: true }, { word: "up", stressed: false }]
        liaisonColor: root.open ? "#F59E0B" : "#000000"
        onOutputChanged: root.labelOutputs += 1
    }
}
)",
        QUrl(u"qrc:/tests/FormatsBuiltByQml.qml"_s));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(root->property("glossOutputs").toInt(), 1);
    EXPECT_EQ(root->property("heroOutputs").toInt(), 1);
    EXPECT_EQ(root->property("labelOutputs").toInt(), 1);
    auto *gloss = root->property("gloss").value<CardGlossFormat *>();
    ASSERT_NE(gloss, nullptr);
    EXPECT_EQ(gloss->rows().size(), 4); // expanded: every sense

    // Built, a format answers each change at once.
    root->setProperty("open", false);
    EXPECT_EQ(gloss->rows().size(), 3);
    EXPECT_EQ(root->property("glossOutputs").toInt(), 2);
    EXPECT_EQ(root->property("heroOutputs").toInt(), 3); // both colours
}

} // namespace
} // namespace lexo
