/*
 * Checks the spelling settings as a thin layer over a user defaults store: property values, the
 * keys and texts they are stored under, and the change signals. Values travel both ways, since
 * setting a property writes the store, and a write to the store by someone else shows up in the
 * property and its signal. The tests use QObject property names where one table covers several
 * settings, and the typed accessors elsewhere.
 */
#include "LexoFeatures/Practice/spelling/SpellingSettings.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "support/TempFolder.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace lexo {
namespace {

using namespace test;
using Enter = SpellingSettings::EnterBehavior;

// The key strings are spelled out: they guard the stored data of earlier versions.
struct SpellingSettingsParts {
    // The order matters: the defaults are built on the settings file and the spelling settings on
    // the defaults. Members are destroyed in reverse, so each goes before what it was built on.
    TempSettings settings;
    std::unique_ptr<SettingsUserDefaults> defaults = std::make_unique<SettingsUserDefaults>(settings.settings());
    std::unique_ptr<SpellingSettings> spelling = std::make_unique<SpellingSettings>(*defaults);
};

class SpellingSettingsTest : public SpellingSettingsParts, public ::testing::Test { };

TEST_F(SpellingSettingsTest, ReadsTheDefaultsAndWritesNothingUntilAValueChanges)
{
    // A row gives the value read when nothing is stored, a different value to set, and the key
    // that must appear only after the second.
    const struct {
        const char *property;
        QVariant fallback;
        QVariant changed;
        QString key;
    } cases[] = {
        { "infoLayoutJSON", QString(), QStringLiteral("{}"), QStringLiteral("lexo.practice.spellingInfoLayout") },
        { "enterBehavior", QVariant::fromValue(Enter::next), QVariant::fromValue(Enter::repeatWord),
            QStringLiteral("lexo.practice.spellingEnterBehavior") },
        { "speakOnAppear", true, false, QStringLiteral("lexo.practice.spellingSpeakOnAppear") },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(spelling->property(c.property), c.fallback) << c.property;
        // Setting the value already in effect must not create the key; otherwise merely writing a
        // default back would fix it in the user's file.
        spelling->setProperty(c.property, c.fallback);
        EXPECT_FALSE(defaults->contains(c.key)) << c.property << ": the default written back stores nothing";
        spelling->setProperty(c.property, c.changed);
        EXPECT_EQ(spelling->property(c.property), c.changed) << c.property;
        EXPECT_TRUE(defaults->contains(c.key)) << c.property;
    }
}

TEST_F(SpellingSettingsTest, WhatIsSetIsStoredAsBeforeAndReadBackAfterARelaunch)
{
    // Passed as plain text and expected back character for character, in the file as well as
    // through the property.
    const QString layout = QStringLiteral(R"({"activeID":"A","configs":[]})");
    const struct {
        const char *property;
        QVariant value;
        QString key;
        QString storedText;
    } cases[] = {
        { "infoLayoutJSON", layout, QStringLiteral("lexo.practice.spellingInfoLayout"), layout },
        { "enterBehavior", QVariant::fromValue(Enter::repeatWord),
            QStringLiteral("lexo.practice.spellingEnterBehavior"), QStringLiteral("repeat") },
        { "speakOnAppear", false, QStringLiteral("lexo.practice.spellingSpeakOnAppear"), QStringLiteral("false") },
    };
    for (const auto &c : cases)
        spelling->setProperty(c.property, c.value);
    // The file is written when the store goes, as at quit.
    spelling.reset();
    // The spelling settings were built on this store, so they had to be released before it.
    defaults.reset();

    // Opens the settings anew, so the checks see what reached the file and not values held by the
    // objects just destroyed.
    const std::unique_ptr<QSettings> file = settings.reopen();
    SettingsUserDefaults relaunched(*file);
    const SpellingSettings fresh(relaunched);
    for (const auto &c : cases) {
        EXPECT_EQ(file->value(c.key).toString(), c.storedText) << c.property;
        EXPECT_EQ(fresh.property(c.property), c.value) << c.property;
    }
    // Follows from the stored "repeat", which the fresh object had to read for itself.
    EXPECT_TRUE(fresh.repeatsOnCorrect());
}

TEST_F(SpellingSettingsTest, AStoredEnterTextItDoesNotKnowReadsAsNextAndStaysStored)
{
    // Matching is exact: "Repeat" with a capital is as unknown as the empty text, and both read as
    // next.
    const struct {
        const char *stored;
        Enter read;
    } cases[]
        = { { "repeat", Enter::repeatWord }, { "next", Enter::next }, { "Repeat", Enter::next }, { "", Enter::next } };
    for (const auto &c : cases) {
        // Written to the store while the settings object is alive, so its getter has to follow the
        // store and not a value read at construction.
        defaults->setValue(QStringLiteral("lexo.practice.spellingEnterBehavior"), QString::fromLatin1(c.stored));
        EXPECT_EQ(spelling->enterBehavior(), c.read) << c.stored;
        EXPECT_EQ(spelling->repeatsOnCorrect(), c.read == Enter::repeatWord) << c.stored;
        // Reading must not tidy up: an unknown text stays as it was, even though it is treated as
        // next.
        EXPECT_EQ(
            defaults->string(QStringLiteral("lexo.practice.spellingEnterBehavior")), QString::fromLatin1(c.stored));
    }
}

TEST_F(SpellingSettingsTest, EachChangeNotifiesItsPropertyOnceWhoeverWroteIt)
{
    QSignalSpy layout(spelling.get(), &SpellingSettings::infoLayoutJSONChanged);
    QSignalSpy enter(spelling.get(), &SpellingSettings::enterBehaviorChanged);
    QSignalSpy speak(spelling.get(), &SpellingSettings::speakOnAppearChanged);
    // Captures the spies by reference, so each call gives the totals so far, in the order layout,
    // Enter, speaking.
    const auto counts = [&] { return QList<qsizetype> { layout.size(), enter.size(), speak.size() }; };

    spelling->setEnterBehavior(Enter::repeatWord);
    EXPECT_EQ(counts(), (QList<qsizetype> { 0, 1, 0 }));
    spelling->setEnterBehavior(Enter::repeatWord);
    EXPECT_EQ(counts(), (QList<qsizetype> { 0, 1, 0 })) << "the same value again is no change";
    spelling->setSpeakOnAppear(false);
    EXPECT_EQ(counts(), (QList<qsizetype> { 0, 1, 1 }));
    // The layout editor and another drill write through the store.
    defaults->setValue(QStringLiteral("lexo.practice.spellingInfoLayout"), QStringLiteral("{}"));
    // Written past the object's setters, yet only the layout count moves, from 0 to 1.
    EXPECT_EQ(counts(), (QList<qsizetype> { 1, 1, 1 }));
    // The stored text was "repeat" from the setter above, so this is a real change and takes the
    // Enter count from 1 to 2.
    defaults->setValue(QStringLiteral("lexo.practice.spellingEnterBehavior"), QStringLiteral("next"));
    EXPECT_EQ(counts(), (QList<qsizetype> { 1, 2, 1 }));
    defaults->setValue(QStringLiteral("lexo.practice.wordOrder"), QStringLiteral("random"));
    EXPECT_EQ(counts(), (QList<qsizetype> { 1, 2, 1 })) << "another key notifies nothing here";
    // The word order is readable here too, and follows the store even though none of the three
    // signals fired.
    EXPECT_TRUE(spelling->randomOrder());
}

} // namespace
} // namespace lexo
