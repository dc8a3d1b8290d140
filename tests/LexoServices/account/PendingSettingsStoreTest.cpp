/*
 * Runs a pending-settings store through short scripts of set, confirm and clear, and checks which
 * values still wait for the server. A table case holds the script and the entries it should leave.
 * The script runs on one store, then a second store is built over the reopened file and must
 * report the same entries, so what is compared has gone through the saved form and not just
 * memory. The last check ties the storage key's presence in the file to whether something waits.
 */
#include "LexoServices/account/PendingSettingsStore.h"

#include "LexoPlatform/SettingsUserDefaults.h"

#include "support/TempFolder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

namespace lexo {
namespace {

using Entry = PendingSettingsStore::Entry;

const QString kLearning = QStringLiteral("learning");
const QString kLevel = QStringLiteral("chatBilingualLevel");

// Each case runs on a fresh settings file; what waits is read again through a second store over the
// file as the next start finds it.
TEST(PendingSettingsStoreTest, KeepsTheNewestUnconfirmedValuePerFieldAcrossRestarts)
{
    // The script in run changes the store, and waiting holds the entries expected afterwards.
    // Lists compare element by element, so the order of waiting counts too.
    struct Case {
        const char *name;
        std::function<void(PendingSettingsStore &)> run;
        QList<Entry> waiting;
    };
    const QJsonObject prefs { { "word", QJsonArray { QJsonObject { { "key", "cefr" }, { "enabled", true } } } } };
    const QList<Case> cases = {
        { "set", [](PendingSettingsStore &s) { s.set(kLearning, kLevel, "off"); }, { { kLearning, kLevel, "off" } } },
        { "set again: the newest replaces it",
            [](PendingSettingsStore &s) {
                s.set(kLearning, kLevel, "off");
                s.set(kLearning, kLevel, "immersive");
            },
            { { kLearning, kLevel, "immersive" } } },
        { "confirmed",
            [](PendingSettingsStore &s) {
                s.set(kLearning, kLevel, "off");
                s.confirmed(kLearning, kLevel, "off");
            },
            {} },
        { "an older value confirmed after a newer one was set",
            [](PendingSettingsStore &s) {
                s.set(kLearning, kLevel, "off");
                s.set(kLearning, kLevel, "balanced");
                // Confirming is by value as well as by field: "off" no longer matches the waiting
                // "balanced", so the newer value must stay to be sent.
                s.confirmed(kLearning, kLevel, "off");
            },
            { { kLearning, kLevel, "balanced" } } },
        { "fields apart, one confirmed",
            [&](PendingSettingsStore &s) {
                s.set(QStringLiteral("audio"), QStringLiteral("voiceId"), "en-GB-Neural2-B");
                s.set(kLearning, kLevel, "off");
                s.set(kLearning, QStringLiteral("cardTagPrefsByType"), prefs);
                // A JSON null is a value that waits like the others, not a sign that the field has
                // no entry.
                s.set(QStringLiteral("profile"), QStringLiteral("uiLanguage"), QJsonValue::Null);
                s.confirmed(kLearning, kLevel, "off");
            },
            { { QStringLiteral("audio"), QStringLiteral("voiceId"), "en-GB-Neural2-B" },
                { kLearning, QStringLiteral("cardTagPrefsByType"), prefs },
                { QStringLiteral("profile"), QStringLiteral("uiLanguage"), QJsonValue::Null } } },
        { "a number",
            [](PendingSettingsStore &s) { s.set(QStringLiteral("audio"), QStringLiteral("speechRate"), 1.25); },
            { { QStringLiteral("audio"), QStringLiteral("speechRate"), 1.25 } } },
        { "cleared",
            [](PendingSettingsStore &s) {
                s.set(kLearning, kLevel, "off");
                s.clear();
            },
            {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempSettings temp;
        {
            // This inner scope destroys the first store and its defaults before the file is
            // reopened, so the second store cannot lean on their state.
            SettingsUserDefaults defaults(temp.settings());
            PendingSettingsStore store(defaults);
            c.run(store);
            EXPECT_EQ(store.entries(), c.waiting);
        }
        const std::unique_ptr<QSettings> reopened = temp.reopen();
        SettingsUserDefaults defaults(*reopened);
        const PendingSettingsStore store(defaults);
        EXPECT_EQ(store.entries(), c.waiting);
        for (const Entry &entry : c.waiting) {
            // The lookups by section and field must agree with the list from entries(), also for
            // the null, the number and the nested object.
            EXPECT_TRUE(store.contains(entry.section, entry.field));
            EXPECT_EQ(store.value(entry.section, entry.field), entry.value);
        }
        // Nothing waiting leaves nothing in the file.
        EXPECT_EQ(reopened->contains(PendingSettingsStore::storageKey), !c.waiting.isEmpty());
    }
}

} // namespace
} // namespace lexo
