/*
 * Checks the conversion between card values in C++ and the keyed objects that QML works with.
 * Senses are converted to objects and back, both directly and after a trip through a JavaScript
 * engine, and must come out unchanged. Tags are checked in one direction, from C++ to objects.
 */
#include "LexoCards/CardValues.h"

#include <QJSEngine>

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(CardValuesTest, SensesBecomeTheObjectsTheGlossReadsAndReadBackTheSame)
{
    // The maps are compared whole, so a surplus key fails a row just as a missing one does.
    const struct {
        const char *name;
        QList<LexoGlossMeaning> meanings;
        QVariantList objects;
    } cases[] = {
        { "none", {}, {} },
        { "with a part of speech", { { QStringLiteral("放弃"), QStringLiteral("v.") } },
            { QVariantMap { { QStringLiteral("translation"), QStringLiteral("放弃") },
                { QStringLiteral("partOfSpeech"), QStringLiteral("v.") } } } },
        { "without one, the key is left out", { { QStringLiteral("放纵"), std::nullopt } },
            { QVariantMap { { QStringLiteral("translation"), QStringLiteral("放纵") } } } },
        { "an empty part of speech is still one", { { QStringLiteral("放弃"), QString() } },
            { QVariantMap { { QStringLiteral("translation"), QStringLiteral("放弃") },
                { QStringLiteral("partOfSpeech"), QString() } } } },
        { "order kept",
            { { QStringLiteral("放弃"), QStringLiteral("v.") }, { QStringLiteral("放纵"), std::nullopt },
                { QStringLiteral("狂放"), QStringLiteral("n.") } },
            { QVariantMap { { QStringLiteral("translation"), QStringLiteral("放弃") },
                  { QStringLiteral("partOfSpeech"), QStringLiteral("v.") } },
                QVariantMap { { QStringLiteral("translation"), QStringLiteral("放纵") } },
                QVariantMap { { QStringLiteral("translation"), QStringLiteral("狂放") },
                    { QStringLiteral("partOfSpeech"), QStringLiteral("n.") } } } },
    };
    QJSEngine engine;
    for (const auto &c : cases) {
        const QVariantList objects = CardValues::meaningObjects(c.meanings);
        EXPECT_EQ(objects, c.objects) << c.name;
        // A missing partOfSpeech key has to come back as nullopt and an empty one as a set
        // optional holding an empty string; the two compare unequal, so mixing them up fails here.
        EXPECT_EQ(CardValues::meanings(objects), c.meanings) << c.name;
        // As QML hands them back: a JS array of plain objects.
        const QVariant fromScript = engine.toScriptValue(objects).toVariant();
        // QString treats null and empty as equal, so the empty part of speech still matches if the
        // script hands back an empty string for a null one.
        EXPECT_EQ(CardValues::meanings(fromScript), c.meanings) << c.name;
    }
}

TEST(CardValuesTest, TagsBecomeLabelAndToneObjectsInOrder)
{
    EXPECT_TRUE(CardValues::tagObjects({}).isEmpty());
    const QVariantList objects = CardValues::tagObjects(
        { { QStringLiteral("高频"), LexoTagTone::accent }, { QStringLiteral("四级"), LexoTagTone::neutral } });
    // Stops the test before the indexing below could run past the end of a shorter list.
    ASSERT_EQ(objects.size(), 2);
    // The tone enum leaves C++ as its name in text, here accent, not as a number.
    EXPECT_EQ(objects[0].toMap(),
        (QVariantMap { { QStringLiteral("label"), QStringLiteral("高频") },
            { QStringLiteral("tone"), QStringLiteral("accent") } }));
    EXPECT_EQ(objects[1].toMap(),
        (QVariantMap { { QStringLiteral("label"), QStringLiteral("四级") },
            { QStringLiteral("tone"), QStringLiteral("neutral") } }));
}

} // namespace
} // namespace lexo
