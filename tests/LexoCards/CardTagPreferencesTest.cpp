/*
 * Checks how stored text turns into card tag preferences for phrase, sentence and word, and how a
 * live preferences object keeps up with its store. The first test fills a temporary store before
 * the object exists, so the result comes from the read at construction. The other two build the
 * object first and write afterwards, so they depend on change notification: one counts the signal,
 * the other watches a QML binding.
 */
#include "LexoCards/CardTagPreferences.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/word/CardTagPrefsByType.h"
#include "support/TempFolder.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// The three lists share one type, so a swapped pair would still compile; keep the order phrase,
// sentence, word.
CardTagPrefsByType cardTagPrefsOf(QList<CardTagPref> phrase, QList<CardTagPref> sentence, QList<CardTagPref> word)
{
    return { std::move(phrase), std::move(sentence), std::move(word) };
}

// What a first start finds under the key: nothing, either stored form, or text that is neither.
TEST(CardTagPreferences, ReadsEitherStoredFormAtOnceAndAnythingElseAsNoPreferences)
{
    struct Case {
        const char *name;
        // nullopt leaves the key unwritten, which is a different start from storing an empty
        // string under it.
        std::optional<QString> stored;
        CardTagPrefsByType expected;
    };
    const CardTagPref coreOff = CardTagPref::make(u"core"_s, false);
    const CardTagPref ieltsOn = CardTagPref::make(u"ielts"_s, true);
    const Case cases[] = {
        { "nothing stored", std::nullopt, CardTagPrefsByType::empty() },
        { "empty text", u""_s, CardTagPrefsByType::empty() },
        { "the object form",
            uR"({"phrase":[{"key":"ielts","enabled":true}],"sentence":[],"word":[{"key":"core","enabled":false}]})"_s,
            cardTagPrefsOf({ ieltsOn }, {}, { coreOff }) },
        { "the older single list is the word list", uR"([{"key":"core","enabled":false}])"_s,
            cardTagPrefsOf({}, {}, { coreOff }) },
        { "not JSON", u"{phrase"_s, CardTagPrefsByType::empty() },
        { "JSON of neither form", uR"({"phrase":3})"_s, CardTagPrefsByType::empty() },
    };
    for (const Case &c : cases) {
        // A fresh store for each row, so that a row expecting no preferences cannot read what an
        // earlier row left behind.
        test::TempSettings temp;
        SettingsUserDefaults defaults(temp.settings());
        if (c.stored)
            defaults.setValue(LexoSettingsKeys::cardTagPrefs, *c.stored);
        const CardTagPreferences prefs(defaults);
        EXPECT_EQ(prefs.byType(), c.expected) << c.name;
        // byType() serves C++ callers, value() is what a QML binding reads; both have to carry the
        // same lists.
        EXPECT_EQ(prefs.value().byType(), c.expected) << c.name;
    }
}

// A settings pull and the tag sheet write the key through the same store: the value follows every
// write that changes what it decodes to, and announces only those.
TEST(CardTagPreferences, FollowsWritesToTheStoreAndAnnouncesOnlyChangedValues)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    CardTagPreferences prefs(defaults);
    int changes = 0;
    // The connection is direct, so the count can be checked right after a write without running an
    // event loop.
    QObject::connect(&prefs, &CardTagPreferences::valueChanged, [&changes] { ++changes; });

    const QString coreOff = uR"({"phrase":[],"sentence":[],"word":[{"key":"core","enabled":false}]})"_s;
    defaults.setValue(LexoSettingsKeys::cardTagPrefs, coreOff);
    EXPECT_EQ(prefs.byType(), cardTagPrefsOf({}, {}, { CardTagPref::make(u"core"_s, false) }));
    EXPECT_EQ(changes, 1);

    // The same preferences in the older form: nothing to redraw.
    defaults.setValue(LexoSettingsKeys::cardTagPrefs, uR"([{"key":"core","enabled":false}])"_s);
    // Both texts decode to empty phrase and sentence lists and core switched off for word, so the
    // count stays at 1 although the stored string changed.
    EXPECT_EQ(changes, 1);
    defaults.setValue(u"lexo.settings.audioAccent"_s, u"en-GB"_s);
    EXPECT_EQ(changes, 1);

    // Removing the key takes the value from core off back to empty; that is a change, so the count
    // goes from 1 to 2.
    defaults.removeValue(LexoSettingsKeys::cardTagPrefs);
    EXPECT_EQ(prefs.byType(), CardTagPrefsByType::empty());
    EXPECT_EQ(changes, 2);
}

// A binding that draws from `value` is evaluated again when the store changes, with no other nudge.
TEST(CardTagPreferences, ABindingOnTheValueFollowsTheStore)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    CardTagPreferences prefs(defaults);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // Reading source.value inside the binding is what ties drawn to the property's change signal;
    // the null check lets it evaluate before a source is set.
    component.setData(R"(
import QtQml
QtObject {
    property QtObject source: null
    readonly property var drawn: source ? source.value : undefined
}
)",
        QUrl());
    // The caller owns the created object. Declared last, the holder is destroyed before the engine
    // and the preferences it reads.
    const std::unique_ptr<QObject> holder(component.createWithInitialProperties(
        { { u"source"_s, QVariant::fromValue(static_cast<QObject *>(&prefs)) } }));
    ASSERT_NE(holder, nullptr) << component.errorString().toStdString();
    const auto drawn = [&] { return holder->property("drawn").value<CardTagPrefsItem>().byType(); };
    EXPECT_EQ(drawn(), CardTagPrefsByType::empty());

    defaults.setValue(LexoSettingsKeys::cardTagPrefs, uR"([{"key":"cet4","enabled":true}])"_s);
    EXPECT_EQ(drawn(), cardTagPrefsOf({}, {}, { CardTagPref::make(u"cet4"_s, true) }));
}

} // namespace
} // namespace lexo
