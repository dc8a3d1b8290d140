/*
 * Drives the settings sync service against a loopback server and checks three places after it: the
 * requests received, the values left in local defaults, and the log. A pull (hydrate) copies the
 * account's record into defaults and on the way runs two one-time migrations, which may push a
 * local value up first. The push methods send a single field and pass failures to the caller,
 * while a failed pull is just logged. The later tests add a fake clock and a connectivity switch,
 * and follow a chat level that could not be sent until the account takes it, refuses it or the
 * user signs out.
 */
#include "LexoServices/account/SettingsSyncFixture.h"

#include "LexoServices/account/PendingSettingsStore.h"
#include "domain/errors/NetworkError.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/settings/SharedSettingsKeys.h"

#include "support/WaitFor.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace lexo {
namespace {

namespace Keys = LexoSettingsKeys;
using test::SettingsSyncTest;
using Response = test::LoopbackServer::Response;

// The order matters, because tests pick entries by index: [0] is "scenario" (on) and [1] is "cet4"
// (off).
const QList<CardTagPref> threePrefs = { CardTagPref::make(QStringLiteral("scenario"), true),
    CardTagPref::make(QStringLiteral("cet4"), false), CardTagPref::make(QStringLiteral("ielts"), true) };

TEST_F(SettingsSyncTest, HydrateStoresTheServerValues)
{
    struct Case {
        const char *name;
        std::function<void(UserSettings &)> edit;
        // A key left out of the map is not checked, so a case can list just what it is about, as
        // the Australian one does with accent and gender.
        QMap<QString, std::optional<QVariant>> expected; // none: the key is removed
    };
    const QList<Case> cases = {
        { "voice outside the table, nothing optional",
            [](UserSettings &s) {
                // An id the voice table does not hold falls back to en-US and female instead of
                // leaving the old accent. The zero speech rate is stored as 0.0, not replaced by a
                // default.
                s.audio.voiceId = QStringLiteral("cmn-CN-Wavenet-A");
                s.audio.speechRate = 0;
            },
            { { Keys::audioAccent, QStringLiteral("en-US") }, { Keys::audioGender, QStringLiteral("female") },
                { Keys::audioSpeechRate, 0.0 }, { Keys::autoPlayAfterTranslation, false },
                { Keys::chatBilingualLevel, QStringLiteral("light") }, { Keys::avatarId, std::nullopt },
                { Keys::nickname, std::nullopt }, { Keys::uiLanguage, std::nullopt },
                { Keys::uiLanguageNative, QStringLiteral("zh") } } },
        { "british male voice, everything set",
            [](UserSettings &s) {
                s.audio.voiceId = QStringLiteral("en-GB-Neural2-B");
                s.audio.speechRate = 1.25;
                s.learning.autoPlayAfterTranslation = true;
                s.learning.chatBilingualLevel = ChatBilingualLevel::immersive;
                // Filled by position: avatar, native language, nickname, interface language. Here
                // "ja" must end up under uiLanguageNative and "zh-Hans" under uiLanguage, so
                // swapping the two would show.
                s.profile = { QStringLiteral("avatar-07"), QStringLiteral("ja"), QStringLiteral("小明"),
                    QStringLiteral("zh-Hans") };
            },
            { { Keys::audioAccent, QStringLiteral("en-GB") }, { Keys::audioGender, QStringLiteral("male") },
                { Keys::audioSpeechRate, 1.25 }, { Keys::autoPlayAfterTranslation, true },
                { Keys::chatBilingualLevel, QStringLiteral("immersive") },
                { Keys::avatarId, QStringLiteral("avatar-07") }, { Keys::nickname, QStringLiteral("小明") },
                { Keys::uiLanguage, QStringLiteral("zh-Hans") }, { Keys::uiLanguageNative, QStringLiteral("ja") } } },
        { "australian female voice", [](UserSettings &s) { s.audio.voiceId = QStringLiteral("en-AU-Wavenet-A"); },
            { { Keys::audioAccent, QStringLiteral("en-AU") }, { Keys::audioGender, QStringLiteral("female") } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from "old" proves that the pull touched the key. A value the server lacks, such
        // as the nickname in the first case, must remove the key, since a stale "old" would fail
        // the contains check.
        for (const QString &key : c.expected.keys())
            defaults.setValue(key, QStringLiteral("old"));
        UserSettings settings = serverSettings();
        c.edit(settings);
        server.enqueue(settingsResponse(settings));
        test::await(sync.hydrate());
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it) {
            if (it.value())
                EXPECT_EQ(defaults.value(it.key()), *it.value()) << it.key().toStdString();
            else
                EXPECT_FALSE(defaults.contains(it.key())) << it.key().toStdString();
        }
    }
    // One request per case: with no local auto-save or library id to migrate, a pull is a single
    // GET and pushes nothing.
    ASSERT_EQ(server.requestCount(), cases.size());
    EXPECT_EQ(server.requests().first().method, "GET");
    EXPECT_EQ(server.requests().first().path, "/api/user/settings");
    EXPECT_TRUE(log.contains(QStringLiteral("User settings hydrated · voice=cmn-CN-Wavenet-A"), "lexo.network"));
}

TEST_F(SettingsSyncTest, HydrateWritesOnlySharedKeysAndItsOwnMigrationFlags)
{
    UserSettings settings = serverSettings();
    settings.profile
        = { QStringLiteral("avatar-07"), QStringLiteral("ja"), QStringLiteral("小明"), QStringLiteral("zh-Hans") };
    // Both are set because a fresh machine stores nothing for auto-save when the server says off,
    // and no library id when there is none. Without these two lines autoSave and
    // captureLastUsedGroupID would be missing from the list checked at the end.
    settings.learning.autoSaveTranslations = true;
    settings.learning.defaultLibraryId = QStringLiteral("lib-1");
    server.enqueue(settingsResponse(settings));
    test::await(sync.hydrate());

    const QList<QString> shared = test::sharedSettingsKeys();
    const QList<QString> own
        = { AudioSettingsSyncService::autosaveMigratedKey, AudioSettingsSyncService::defaultLibraryMigratedKey };
    const QList<QString> written = snapshot().keys();
    // A newly written key has to be in the shared list or be one of the two migration flags, and
    // in both cases must also pass isLexoSettingsKey. Adding a key to the pull without registering
    // it fails here.
    for (const QString &key : written) {
        EXPECT_TRUE(shared.contains(key) || own.contains(key)) << "unknown key " << key.toStdString();
        EXPECT_TRUE(test::isLexoSettingsKey(key)) << key.toStdString();
    }
    // What the audio, chat, profile and capture screens read was all written.
    for (const QString &key : { Keys::audioAccent, Keys::audioGender, Keys::audioSpeechRate,
             Keys::autoPlayAfterTranslation, Keys::chatBilingualLevel, Keys::cardTagPrefs, Keys::avatarId,
             Keys::nickname, Keys::uiLanguage, Keys::uiLanguageNative, Keys::autoSave, Keys::captureLastUsedGroupID })
        EXPECT_TRUE(written.contains(key)) << key.toStdString();
}

TEST_F(SettingsSyncTest, HydrateStoresCardTagPrefsInTheThreeListForm)
{
    const QJsonArray threeJson = json::encode(threePrefs).toArray();
    UserSettings flat = serverSettings();
    flat.learning.cardTagPrefs = threePrefs;
    // Copied from `flat`, so this record holds both forms. The by-type lists win: "phrase" gets
    // the one pref and "word" stays empty, although the flat list has three.
    UserSettings byType = flat;
    byType.learning.cardTagPrefsByType = CardTagPrefsByType { { threePrefs.first() }, {}, {} };

    // A flat list alone is stored under "word" with the other two lists empty. A record with
    // neither form still gives an object with three empty lists, never a missing key.
    const QList<std::pair<UserSettings, QJsonObject>> cases = {
        { flat, QJsonObject { { "phrase", QJsonArray() }, { "sentence", QJsonArray() }, { "word", threeJson } } },
        { byType,
            QJsonObject { { "phrase", QJsonArray { threeJson.first() } }, { "sentence", QJsonArray() },
                { "word", QJsonArray() } } },
        { serverSettings(),
            QJsonObject { { "phrase", QJsonArray() }, { "sentence", QJsonArray() }, { "word", QJsonArray() } } },
    };
    for (const auto &[settings, expected] : cases) {
        // The old value is an array, so a pull that left it alone could not match the expected
        // object.
        defaults.setValue(Keys::cardTagPrefs, QStringLiteral("[]"));
        server.enqueue(settingsResponse(settings));
        test::await(sync.hydrate());
        EXPECT_EQ(storedJson(Keys::cardTagPrefs), expected);
    }
}

TEST_F(SettingsSyncTest, HydrateAppliesAnEnvelopeThatSaysNoSuccess)
{
    // The success flag is not what decides: as long as the envelope carries data, the record is
    // applied.
    UserSettings settings = serverSettings();
    settings.profile.nickname = QStringLiteral("n");
    server.enqueue(settingsResponse(settings, false));
    test::await(sync.hydrate());
    EXPECT_EQ(defaults.string(Keys::nickname), QStringLiteral("n"));
}

TEST_F(SettingsSyncTest, FailedHydrateWritesNothingAndNeverThrows)
{
    QJsonObject noData = QJsonDocument::fromJson(envelope(serverSettings())).object();
    noData.remove("data");
    // Three ways to fail: an error status, valid JSON without the data field, and a body that is
    // not JSON. The last two arrive with status 200, so they are caught in decoding.
    const QList<Response> failures = {
        Response::json(404, R"({"error":"nope"})"),
        Response::json(200, QJsonDocument(noData).toJson()),
        Response::text(200, "not json"),
    };
    defaults.setValue(Keys::audioAccent, QStringLiteral("en-GB"));
    defaults.setValue(Keys::nickname, QStringLiteral("local"));
    // Auto-save is on locally with no migration flag, which a good pull would act on. The snapshot
    // must stay equal, so a failed pull may not set the flag either, and the migration stays due.
    defaults.setValue(Keys::autoSave, true);
    defaults.setValue(Keys::cardTagPrefs, QStringLiteral(R"({"word":[]})"));
    const QMap<QString, QVariant> before = snapshot();
    for (const Response &failure : failures) {
        server.enqueue(failure);
        EXPECT_NO_THROW(test::await(sync.hydrate()));
        EXPECT_EQ(snapshot(), before);
    }
    // One line per failure. The 404 is logged under its status code, the two undecodable bodies as
    // network.decoding with the name of the type that did not decode.
    EXPECT_EQ(log.count(QStringLiteral("User settings hydrate failed · "), "lexo.network"), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("User settings hydrate failed · network.http_404")));
    EXPECT_TRUE(log.contains(QStringLiteral("Decode response failed · path=/api/user/settings · ")));
    EXPECT_TRUE(log.contains(QStringLiteral("hydrate failed · network.decoding · ApiEnvelope<UserSettings>: ")));
}

// One pull on a given machine state: what it pushes and what it leaves stored.
struct MigrationCase {
    const char *name;
    std::optional<QVariant> local; // the local value before the pull; none: unset
    std::optional<QString> server; // the server value (a bool as "true"/"false" for auto-save)
    // Whether the flag is already set before the pull. It decides who wins a difference: the local
    // value may be pushed before, the server's value is taken after.
    bool migrated = false;
    int patchStatus = 200;
    std::optional<QJsonValue> pushed; // the one field pushed; none: no request but the pull
    std::optional<QVariant> localAfter; // none: still unset
    // False just for a failed push: leaving the flag unset is what makes the next pull try again.
    bool migratedAfter = true;
};

class SettingsMigrationTest : public SettingsSyncTest {
protected:
    // Runs each case on a fresh pair of keys; `apply` puts the server value into the record.
    void run(const QList<MigrationCase> &cases, const QString &localKey, const QString &flagKey, const char *field,
        const std::function<void(UserSettings &, const std::optional<QString> &)> &apply)
    {
        // All cases share one service and one server, so the flags and local value have to be
        // reset each round. An ASSERT that fails below returns from run() and skips the remaining
        // cases, but the calling test goes on to its log check.
        for (const MigrationCase &c : cases) {
            SCOPED_TRACE(c.name);
            for (const QString &key : { localKey, flagKey, AudioSettingsSyncService::autosaveMigratedKey,
                     AudioSettingsSyncService::defaultLibraryMigratedKey })
                defaults.removeValue(key);
            // The other migration has run already and has nothing to take.
            defaults.setValue(flagKey == AudioSettingsSyncService::autosaveMigratedKey
                    ? AudioSettingsSyncService::defaultLibraryMigratedKey
                    : AudioSettingsSyncService::autosaveMigratedKey,
                true);
            if (c.local)
                defaults.setValue(localKey, *c.local);
            if (c.migrated)
                defaults.setValue(flagKey, true);
            UserSettings settings = serverSettings();
            apply(settings, c.server);

            // The server keeps the requests of earlier rounds, so the count is taken here and
            // mid(start) later cuts out this round's.
            const int start = server.requestCount();
            // Captures this round's `settings` and `c` by reference, so requests must be finished
            // before the round ends. The next round installs its own handler before it pulls.
            server.setHandler([&](const test::LoopbackServer::Request &request) {
                if (request.method == "GET")
                    return settingsResponse(settings);
                // A PATCH is answered with the fixture's default response, not with the pushed
                // value. What localAfter expects after a push is therefore the value that was
                // already stored, not one read from the answer.
                return c.patchStatus == 200 ? settingsResponse() : Response::json(c.patchStatus, "{}");
            });
            test::await(sync.hydrate());

            const QList<test::LoopbackServer::Request> requests = server.requests().mid(start);
            // The size is asserted before requests[1] is read. The pull comes first and the push
            // second, because the service has to know the server's value to see a difference.
            ASSERT_EQ(requests.size(), c.pushed ? 2 : 1);
            if (c.pushed) {
                EXPECT_EQ(requests[1].method, "PATCH");
                // The whole body is compared, so a push that carried a second field would fail.
                EXPECT_EQ(bodyOf(requests[1]), (QJsonObject { { "learning", QJsonObject { { field, *c.pushed } } } }));
            }
            if (c.localAfter)
                EXPECT_EQ(defaults.value(localKey), *c.localAfter);
            else
                EXPECT_FALSE(defaults.contains(localKey));
            EXPECT_EQ(defaults.boolValue(flagKey), c.migratedAfter);
        }
    }
};

TEST_F(SettingsMigrationTest, AutoSave)
{
    // Before the flag is set, just "on here, off there" is pushed; otherwise the server's value
    // stands. Once it is set the server wins even when that turns auto-save off, as in the last
    // case: local true, server false, false stored. With both off the key stays unset.
    const QList<MigrationCase> cases = {
        { "local on, server off: pushed", true, "false", false, 200, true, true, true },
        { "local on, server off, push fails: retried next time", true, "false", false, 400, true, true, false },
        { "local off, server on: taken", std::nullopt, "true", false, 200, std::nullopt, true, true },
        { "both off: nothing stored", std::nullopt, "false", false, 200, std::nullopt, std::nullopt, true },
        { "both on", true, "true", false, 200, std::nullopt, true, true },
        { "migrated, local on, server off: taken", true, "false", true, 200, std::nullopt, false, true },
    };
    run(cases, Keys::autoSave, AudioSettingsSyncService::autosaveMigratedKey, "autoSaveTranslations",
        [](UserSettings &s, const std::optional<QString> &server) {
            // A missing server value compares unequal to "true" and so counts as off.
            s.learning.autoSaveTranslations = server == u"true";
        });
    // The one case answered with 400 is logged and swallowed: hydrate finishes normally, which
    // run() relies on as it does not catch.
    EXPECT_EQ(log.count(QStringLiteral("autoSave migrate-push failed · network.http_400"), "lexo.network"), 1);
}

TEST_F(SettingsMigrationTest, DefaultLibrary)
{
    const auto id = [](const char *text) { return QString::fromLatin1(text); };
    // Unlike auto-save, a local id wins over a different server id until the flag is set: g1 here
    // and g2 there pushes g1. Afterwards g2 replaces g1, but a server without an id never clears
    // the local one. Equal ids set the flag without a request.
    const QList<MigrationCase> cases = {
        { "local id, no server id: pushed", id("g1"), std::nullopt, false, 200, id("g1"), id("g1"), true },
        { "local id differs from server: pushed", id("g1"), id("g2"), false, 200, id("g1"), id("g1"), true },
        { "push fails: retried next time", id("g1"), std::nullopt, false, 404, id("g1"), id("g1"), false },
        { "no local id: server id taken", std::nullopt, id("g2"), false, 200, std::nullopt, id("g2"), true },
        { "same id: flag only", id("g1"), id("g1"), false, 200, std::nullopt, id("g1"), true },
        { "neither", std::nullopt, std::nullopt, false, 200, std::nullopt, std::nullopt, true },
        { "migrated, no server id: local kept", id("g1"), std::nullopt, true, 200, std::nullopt, id("g1"), true },
        { "migrated, empty server id: local kept", id("g1"), id(""), true, 200, std::nullopt, id("g1"), true },
        { "migrated, server id taken", id("g1"), id("g2"), true, 200, std::nullopt, id("g2"), true },
    };
    run(cases, Keys::captureLastUsedGroupID, AudioSettingsSyncService::defaultLibraryMigratedKey, "defaultLibraryId",
        [](UserSettings &s, const std::optional<QString> &server) { s.learning.defaultLibraryId = server; });
    EXPECT_EQ(log.count(QStringLiteral("defaultLibrary migrate-push failed · network.http_404"), "lexo.network"), 1);
}

TEST_F(SettingsSyncTest, EachPushIsOnePatchOfOneField)
{
    struct Case {
        // A function instead of a ready task, so that the request starts in the loop below. That
        // keeps the requests in the order of the cases, which the comparison by index needs.
        std::function<QCoro::Task<>()> push;
        const char *section;
        const char *field;
        QJsonValue value;
    };
    const CardTagPrefsByType prefs { {}, { threePrefs[1] }, { threePrefs[0] } };
    // Accent and gender travel as one voice id, the reverse of what a pull does: enGB with male
    // becomes en-GB-Neural2-B, which hydrate splits again into en-GB and male. Clearing the
    // interface language sends an explicit null.
    const QList<Case> cases = {
        { [&] { return sync.pushVoice(Accent::enGB, Gender::male); }, "audio", "voiceId", "en-GB-Neural2-B" },
        { [&] { return sync.pushVoice(Accent::enUS, Gender::female); }, "audio", "voiceId", "en-US-Neural2-C" },
        { [&] { return sync.pushSpeechRate(1.5); }, "audio", "speechRate", 1.5 },
        { [&] { return sync.pushAutoSave(false); }, "learning", "autoSaveTranslations", false },
        { [&] { return sync.pushAutoPlayAfterTranslation(true); }, "learning", "autoPlayAfterTranslation", true },
        { [&] { return sync.pushChatBilingualLevel(ChatBilingualLevel::off); }, "learning", "chatBilingualLevel",
            "off" },
        { [&] { return sync.pushDefaultLibrary(QStringLiteral("g/1")); }, "learning", "defaultLibraryId", "g/1" },
        { [&] { return sync.pushCardTagPrefs(prefs); }, "learning", "cardTagPrefsByType", prefs.toJson() },
        { [&] { return sync.pushAvatarId(QStringLiteral("avatar-03")); }, "profile", "avatarId", "avatar-03" },
        { [&] { return sync.pushNickname(QStringLiteral("小明 & \"co\"")); }, "profile", "nickname", "小明 & \"co\"" },
        { [&] { return sync.pushUiLanguage(QStringLiteral("en")); }, "profile", "uiLanguage", "en" },
        { [&] { return sync.pushUiLanguage(std::nullopt); }, "profile", "uiLanguage", QJsonValue::Null },
    };
    defaults.setValue(Keys::nickname, QStringLiteral("local"));
    const QMap<QString, QVariant> before = snapshot();
    server.setFallback(settingsResponse());
    for (const Case &c : cases)
        test::await(c.push());

    const QList<test::LoopbackServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].field);
        EXPECT_EQ(requests[i].method, "PATCH");
        EXPECT_EQ(requests[i].path, "/api/user/settings");
        EXPECT_EQ(requests[i].header("Content-Type"), "application/json");
        EXPECT_EQ(bodyOf(requests[i]),
            (QJsonObject { { cases[i].section, QJsonObject { { cases[i].field, cases[i].value } } } }));
    }
    // The last request is the cleared language. Leaving the field out would tell the server
    // nothing, so the key itself must be there with its null.
    EXPECT_TRUE(bodyOf(requests.last()).value("profile").toObject().contains("uiLanguage"));
    EXPECT_EQ(snapshot(), before) << "a push stores nothing locally";
}

TEST_F(SettingsSyncTest, PushFailuresReachTheCaller)
{
    server.enqueue(Response::json(403, R"({"error":"forbidden"})"));
    const auto status = test::errorOf<NetworkError>([&] { test::await(sync.pushNickname(QStringLiteral("n"))); });
    ASSERT_TRUE(status);
    EXPECT_EQ(status->kind(), NetworkError::Kind::httpStatus);
    EXPECT_EQ(status->status(), 403);

    // Status 200 without data is still an error for a push, because the answer has to decode as a
    // full settings envelope. The caller sees a different kind from the refused status above.
    server.enqueue(Response::json(200, R"({"success":true})"));
    const auto decoding = test::errorOf<NetworkError>([&] { test::await(sync.pushAutoSave(true)); });
    ASSERT_TRUE(decoding);
    EXPECT_EQ(decoding->kind(), NetworkError::Kind::decodingFailed);
    EXPECT_TRUE(decoding->detail().startsWith(u"ApiEnvelope<UserSettings>: ")) << decoding->detail().toStdString();
}

// The chat level chosen on this machine while the account holds "light", step by step: a change
// waits until the account took it, the newest per field; a pull never overwrites a waiting field;
// what meets an outage is sent again by the back-off, when the network comes back, or by the next
// pull (also at the next start); what meets no session waits for the pull; a refused one and the
// sign-out forget it.
class PendingSettingsSyncTest : public SettingsSyncTest {
protected:
    // patchStatus does not touch the GET of a pull. In { pull, 503 } the waiting field cannot be
    // sent, yet the server still answers with its old level, which is just the answer that must
    // not overwrite the local one.
    struct Step {
        enum class Kind { push, resend, networkBack, pull, restart, signOut };
        Kind kind;
        int patchStatus = 200; // the server's answer to every PATCH of the step
        const char *level = ""; // a push's level
    };

    // The server keeps the level of every PATCH it takes and answers a pull with the last one.
    PendingSettingsSyncTest()
    {
        // The handler and the test body both use accountLevels, so each takes accountMutex first.
        // The list must never be empty, as a GET reads its last entry.
        server.setHandler([this](const test::LoopbackServer::Request &request) {
            const QMutexLocker lock(&accountMutex);
            if (request.method == "GET") {
                UserSettings account = serverSettings();
                account.learning.chatBilingualLevel = fromRawValue<ChatBilingualLevel>(accountLevels.last());
                return settingsResponse(account);
            }
            if (patchStatus != 200)
                return Response::json(patchStatus, R"({"error":"x"})");
            // One entry per accepted PATCH, without dropping repeats, so a level sent twice would
            // show up as an extra entry in taken().
            accountLevels.append(bodyOf(request).value("learning").toObject().value("chatBilingualLevel").toString());
            return settingsResponse();
        });
    }

    // After a restart step the new service is the one under test; `sync` still exists beside it
    // and shares the same defaults and clock.
    AudioSettingsSyncService &current() { return restarted ? *restarted : sync; }
    // Builds a new store on each call, so it shows what has been written to defaults and not what
    // a service holds in memory.
    [[nodiscard]] QList<PendingSettingsStore::Entry> waiting() { return PendingSettingsStore(defaults).entries(); }
    // The levels the account took, its first one included.
    [[nodiscard]] QStringList taken() const
    {
        const QMutexLocker lock(&accountMutex);
        return accountLevels;
    }

    // Runs one step; false when its outcome never came.
    bool run(const Step &step, int &thrown)
    {
        patchStatus = step.patchStatus;
        // Counted before the step acts, so that a newly begun back-off can be told from earlier
        // ones.
        const qsizetype sleeps = clock.sleeps.size();
        // A resend's outcome: nothing waits any more, or the next resend waits.
        const auto outcome = [&] {
            // A resend runs on its own and gives the test no task to await, so its end is read
            // from its effects: an emptied store on success, one more sleep on the clock on
            // failure.
            return test::waitFor(
                [&] { return step.patchStatus == 200 ? waiting().isEmpty() : clock.sleeps.size() > sleeps; });
        };
        switch (step.kind) {
        case Step::Kind::push: {
            const QString level = QString::fromLatin1(step.level);
            // As the settings screen does: stored, then pushed.
            defaults.setValue(Keys::chatBilingualLevel, level);
            try {
                test::await(current().pushChatBilingualLevel(*fromRawValue<ChatBilingualLevel>(level)));
            } catch (const LexoError &) {
                // A 503 or 400 reaches the caller even though the change may still be waiting. A
                // 401 does not: the "no session" case expects no throw.
                ++thrown;
            }
            return true;
        }
        case Step::Kind::resend:
            // Fails at once when nobody sleeps on the clock, so a resend step also proves that a
            // back-off had been started.
            return clock.advanceToNextSleeper() && outcome();
        case Step::Kind::networkBack:
            // Going offline first makes the return a real change. The clock is not moved, so
            // whatever is sent now did not wait for the back-off.
            connectivity.setOffline(true);
            connectivity.setOffline(false);
            return outcome();
        case Step::Kind::pull:
            test::await(current().hydrate());
            return true;
        case Step::Kind::restart:
            // The new service gets the same defaults but none of the old one's memory, so a change
            // survives just because it was stored there.
            restarted.emplace(client, defaults, locale, clock, connectivity);
            return true;
        case Step::Kind::signOut:
            test::await(current().resetForSignOut());
            return true;
        }
        return false;
    }

    // Atomic because a step sets it without taking accountMutex, while the handler reads it.
    std::atomic<int> patchStatus = 200;
    mutable QMutex accountMutex;
    QStringList accountLevels { QStringLiteral("light") };
    std::optional<AudioSettingsSyncService> restarted;
};

TEST_F(PendingSettingsSyncTest, AChangeWaitsUntilTheAccountTookIt)
{
    using K = Step::Kind;
    struct Case {
        const char *name;
        QList<Step> steps;
        QStringList taken; // the levels the account took, in order
        const char *local; // the level stored at the end
        const char *waiting; // the level still waiting; "" for none
        int thrown = 0;
    };
    // Second case traced: "off" meets 503 and waits, "immersive" meets 503 and takes its place,
    // and the resend delivers "immersive" alone, with two throws. In the refused case 400 drops
    // the waiting entry, so the next pull may put the account's "light" over the local "off".
    const QList<Case> cases = {
        { "taken at once", { { K::push, 200, "off" }, { K::pull } }, { "off" }, "off", "" },
        { "set again during an outage: the newest goes",
            { { K::push, 503, "off" }, { K::push, 503, "immersive" }, { K::resend, 200 }, { K::pull } },
            { "immersive" }, "immersive", "", 2 },
        { "failed, failed again, then confirmed by the resend",
            { { K::push, 503, "off" }, { K::resend, 503 }, { K::resend, 200 }, { K::pull } }, { "off" }, "off", "", 1 },
        { "a pull during the outage keeps it, and the account takes it later",
            { { K::push, 503, "off" }, { K::pull, 503 }, { K::pull, 503 }, { K::resend, 200 }, { K::pull } }, { "off" },
            "off", "", 1 },
        { "still waiting after pulls", { { K::push, 503, "balanced" }, { K::pull, 503 } }, {}, "balanced", "balanced",
            1 },
        { "no session: sent first by the pull the session brings", { { K::push, 401, "off" }, { K::pull, 200 } },
            { "off" }, "off", "" },
        { "the network back sends it at once", { { K::push, 503, "off" }, { K::networkBack, 200 } }, { "off" }, "off",
            "", 1 },
        { "the next start's pull sends it first", { { K::push, 503, "off" }, { K::restart }, { K::pull, 200 } },
            { "off" }, "off", "", 1 },
        { "refused: the account's value comes back", { { K::push, 400, "off" }, { K::pull } }, {}, "light", "", 1 },
        { "signed out: forgotten", { { K::push, 503, "off" }, { K::signOut }, { K::pull } }, {}, "light", "", 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setValue(Keys::chatBilingualLevel, QStringLiteral("light"));
        // accountLevels keeps growing over the cases. In the first one it holds "light", so
        // `before` is 1, and mid(1) of { light, off } leaves { off }.
        const qsizetype before = taken().size();
        patchStatus = 200;
        int thrown = 0;
        for (const Step &step : c.steps)
            ASSERT_TRUE(run(step, thrown)) << int(step.kind);
        const QStringList all = taken();
        EXPECT_EQ(all.mid(before), c.taken);
        EXPECT_EQ(defaults.string(Keys::chatBilingualLevel), QString::fromLatin1(c.local));
        const QList<PendingSettingsStore::Entry> left = waiting();
        // Tests the first character, so "" means that nothing may be left. An entry names the
        // section, the field and the level.
        if (*c.waiting)
            EXPECT_EQ(left, (QList<PendingSettingsStore::Entry> { { "learning", "chatBilingualLevel", c.waiting } }));
        else
            EXPECT_TRUE(left.isEmpty());
        EXPECT_EQ(thrown, c.thrown);
        // The next case starts with nothing waiting and no resend due, the account back at "light".
        test::await(current().resetForSignOut());
        // This must follow the sign-out: the loop ends because a woken resend finds nothing to
        // send. With a change still waiting and the server at 503, each resend would fall asleep
        // again.
        while (clock.advanceToNextSleeper()) { }
        restarted.reset();
        const QMutexLocker lock(&accountMutex);
        accountLevels.append(QStringLiteral("light"));
    }
}

// While the server fails, each resend waits about twice as long as the one before (drawn from the
// upper half of 1 s doubling to 60 s); the network back sends at once and begins the back-off anew.
TEST_F(PendingSettingsSyncTest, ResendsBackOffAndBeginAnewWhenTheNetworkComesBack)
{
    using K = Step::Kind;
    using ms = std::chrono::milliseconds;
    int thrown = 0;
    ASSERT_TRUE(run({ K::push, 503, "off" }, thrown));
    // The failed push has already begun the first back-off when it returns, so its wait can be
    // read straight away.
    QList<ms> waits { clock.sleeps.last() };
    for (int resend = 0; resend < 8; ++resend) {
        ASSERT_TRUE(run({ K::resend, 503 }, thrown));
        waits.append(clock.sleeps.last());
    }
    for (qsizetype i = 0; i < waits.size(); ++i) {
        // For i = 0 the step is 1000 ms and the wait lies in 500 to 1000. For i = 5 it is 32000; i
        // = 6 would give 64000 and is capped at 60000, so from there on waits lie in 30000 to
        // 60000.
        const qint64 step = std::min<qint64>(60000, 1000LL << i);
        EXPECT_GE(waits[i].count(), step / 2) << i;
        EXPECT_LE(waits[i].count(), step) << i;
    }
    ASSERT_TRUE(run({ K::networkBack, 503 }, thrown));
    // Without a new start this wait would be at least 30000 ms, so a value up to 1000 shows that
    // the doubling began again.
    EXPECT_LE(clock.sleeps.last().count(), 1000);
    ASSERT_TRUE(run({ K::resend, 200 }, thrown));
    EXPECT_EQ(taken(), (QStringList { "light", "off" }));
    // Just the first push throws. The failed resends have no caller and show up in nothing but the
    // next wait.
    EXPECT_EQ(thrown, 1);
}

} // namespace
} // namespace lexo
