/*
 * Checks the practice preferences against the settings store beneath them, in both directions.
 * Values set through the properties must reach the store under fixed keys, and values written
 * straight to the store must show in the properties and raise their signals. Most tests use one
 * fresh store with the preferences over it; the relaunch test builds its own, because it needs two
 * stores in turn over the same file. The tables name properties as text and go through Qt's
 * property system, so one loop covers values of different types.
 */
#include "LexoFeatures/Practice/PracticePreferences.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "support/TempFolder.h"

#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace lexo {
namespace {

using namespace test;

// Each member is built from the one above it, so the order has to stay. Tests use `defaults` to
// act as another writer and `preferences` to act as the app.
struct PracticePreferencesParts {
    TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    PracticePreferences preferences { defaults };
};

class PracticePreferencesTest : public PracticePreferencesParts, public ::testing::Test { };

// Each row needs a store in which its key was never written. For repeatCount the steps are: it
// reads 1, setting 1 leaves the key absent, and setting 3 stores it.
TEST_F(PracticePreferencesTest, ReadsTheDefaultsAndWritesNothingUntilAValueChanges)
{
    const struct {
        const char *property;
        QVariant fallback;
        QVariant changed;
        QString key;
    } cases[] = {
        { "showHands", true, false, QStringLiteral("lexo.practice.showHands") },
        { "showItemsList", true, false, QStringLiteral("lexo.practice.showItemsList") },
        { "keySound", true, false, QStringLiteral("lexo.practice.keySound") },
        { "speakOnType", true, false, QStringLiteral("lexo.practice.speakOnType") },
        { "showKeyboard", true, false, QStringLiteral("lexo.practice.showKeyboard") },
        { "repeatCount", 1, 3, QStringLiteral("lexo.practice.repeatCount") },
        { "wordOrder", QVariant::fromValue(PracticePreferences::WordOrder::library),
            QVariant::fromValue(PracticePreferences::WordOrder::random), QStringLiteral("lexo.practice.wordOrder") },
        { "ambientStyleRaw", QStringLiteral("rain"), QStringLiteral("solid"),
            QStringLiteral("lexo.practice.ambientStyle") },
    };
    for (const auto &c : cases) {
        // A misspelt property name gives an invalid QVariant, which differs from the fallback, so
        // a wrong row fails here and is not skipped.
        EXPECT_EQ(preferences.property(c.property), c.fallback) << c.property;
        preferences.setProperty(c.property, c.fallback);
        EXPECT_FALSE(defaults.contains(c.key)) << c.property << ": the default written back stores nothing";
        preferences.setProperty(c.property, c.changed);
        EXPECT_EQ(preferences.property(c.property), c.changed) << c.property;
        EXPECT_TRUE(defaults.contains(c.key)) << c.property;
    }
}

// The match is exact, including case: "Random" and the unknown "shuffled" both read as library
// order.
TEST_F(PracticePreferencesTest, TheWordOrderReadsTheStoredTextExactlyAndStoresItsRawValue)
{
    using Order = PracticePreferences::WordOrder;
    const struct {
        const char *stored;
        Order read;
    } cases[] = {
        { "random", Order::random },
        { "library", Order::library },
        { "Random", Order::library },
        { "shuffled", Order::library },
    };
    for (const auto &c : cases) {
        // Written past the setter, so the getter has to pick up the stored text anew in each
        // round.
        defaults.setValue(QStringLiteral("lexo.practice.wordOrder"), QString::fromLatin1(c.stored));
        EXPECT_EQ(preferences.wordOrder(), c.read) << c.stored;
    }
    preferences.setWordOrder(Order::random);
    EXPECT_EQ(defaults.string(QStringLiteral("lexo.practice.wordOrder")), QStringLiteral("random"));
    // Going back to the default after a change stores its text; the key is not simply dropped.
    // This differs from setting the default on an untouched store, which writes nothing.
    preferences.setWordOrder(Order::library);
    EXPECT_EQ(defaults.string(QStringLiteral("lexo.practice.wordOrder")), QStringLiteral("library"));
}

TEST(PracticePreferencesFileTest, WhatIsSetIsStoredAsBeforeAndReadBackAfterARelaunch)
{
    // Every value here differs from its default, so a value that was lost on the way could not
    // pass as one read back.
    const struct {
        const char *property;
        QVariant value;
        QString key;
        QString storedText;
    } cases[] = {
        { "showHands", false, QStringLiteral("lexo.practice.showHands"), QStringLiteral("false") },
        { "showItemsList", false, QStringLiteral("lexo.practice.showItemsList"), QStringLiteral("false") },
        { "keySound", false, QStringLiteral("lexo.practice.keySound"), QStringLiteral("false") },
        { "speakOnType", false, QStringLiteral("lexo.practice.speakOnType"), QStringLiteral("false") },
        { "showKeyboard", false, QStringLiteral("lexo.practice.showKeyboard"), QStringLiteral("false") },
        { "repeatCount", 4, QStringLiteral("lexo.practice.repeatCount"), QStringLiteral("4") },
        { "wordOrder", QVariant::fromValue(PracticePreferences::WordOrder::random),
            QStringLiteral("lexo.practice.wordOrder"), QStringLiteral("random") },
        { "ambientStyleRaw", QStringLiteral("solid"), QStringLiteral("lexo.practice.ambientStyle"),
            QStringLiteral("solid") },
    };
    // Declared outside the inner block, because the temporary settings have to outlive the first
    // store to be opened again.
    TempSettings settings;
    {
        // The file is written when the store goes, as at quit.
        SettingsUserDefaults defaults(settings.settings());
        PracticePreferences preferences(defaults);
        for (const auto &c : cases)
            preferences.setProperty(c.property, c.value);
    }
    // Reads the file through a QSettings of its own, with a new store and new preferences on top,
    // so nothing held in the first objects can answer.
    const std::unique_ptr<QSettings> file = settings.reopen();
    SettingsUserDefaults relaunched(*file);
    const PracticePreferences fresh(relaunched);
    for (const auto &c : cases) {
        // The raw text pins the format on disk, and the property below pins how it is read: a
        // repeat count of 4 is "4" in the file and the number 4 again afterwards.
        EXPECT_EQ(file->value(c.key).toString(), c.storedText) << c.property;
        EXPECT_EQ(fresh.property(c.property), c.value) << c.property;
    }
}

TEST_F(PracticePreferencesTest, EachChangeNotifiesItsPropertyOnce)
{
    // Only properties that start as true are listed, since the first write of false below has to
    // be a change.
    const char *const properties[] = { "showHands", "showItemsList", "keySound", "speakOnType", "showKeyboard" };
    for (const char *property : properties) {
        // The notify signal is looked up from the property's name, which spares the table a signal
        // for each row.
        const QMetaProperty meta
            = preferences.metaObject()->property(preferences.metaObject()->indexOfProperty(property));
        QSignalSpy notified(&preferences, meta.notifySignal());
        preferences.setProperty(property, false);
        // The second write of false changes nothing and must stay silent, so the count is 1 here
        // and reaches 2 only with the return to true.
        preferences.setProperty(property, false);
        EXPECT_EQ(notified.size(), 1) << property;
        preferences.setProperty(property, true);
        EXPECT_EQ(notified.size(), 2) << property;
    }
}

TEST_F(PracticePreferencesTest, FollowsWritesMadeByOthersAndKeepsAStoredNumberAsItStands)
{
    QSignalSpy repeat(&preferences, &PracticePreferences::repeatCountChanged);
    QSignalSpy hands(&preferences, &PracticePreferences::showHandsChanged);
    // The writes go to the store and not through the setters, and the signals are counted at once,
    // with no event loop run in between.
    defaults.setValue(QStringLiteral("lexo.practice.repeatCount"), 12);
    EXPECT_EQ(repeat.size(), 1);
    // A write notifies for its own key only, so the repeat count leaves the hands' signal alone.
    EXPECT_EQ(hands.size(), 0);
    // The stored 12 comes back as it is, with no limit applied on reading.
    EXPECT_EQ(preferences.repeatCount(), 12);
    // Stored as the text "false" and not as a bool, which is also the form the settings file
    // holds; it still has to read as false.
    defaults.setValue(QStringLiteral("lexo.practice.showHands"), QStringLiteral("false"));
    EXPECT_EQ(hands.size(), 1);
    EXPECT_FALSE(preferences.showHands());
}

} // namespace
} // namespace lexo
