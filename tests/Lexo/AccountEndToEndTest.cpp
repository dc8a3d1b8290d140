/*
 * Runs the whole application root against a loopback backend and checks that signing out or
 * deleting an account leaves none of its data behind. The test seeds a session, cache rows and
 * preferences, launches the root, and starts the three drills so that they hold the account's
 * group. It then ends the account through the page state, waits for the anonymous session, and
 * looks again at the keychain, database, drills, preferences and sidebar. The backend tells old
 * from new by the bearer token, so data that returns later must come from a request still carrying
 * the old one.
 */
#include "Lexo/AppSurface.h"
#include "Lexo/LexoMacApp.h"
#include "Lexo/TestPlatform.h"
#include "LexoDesignSystem/Ambient/AmbientPolicy.h"
#include "LexoDesignSystem/Ambient/FakeSystemSignals.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Accounts/AccountPageState.h"
#include "LexoFeatures/Accounts/AccountProfile.h"
#include "LexoFeatures/Accounts/AccountsQmlFixture.h"
#include "LexoFeatures/Practice/listening/ListeningViewModel.h"
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoFeatures/Shell/AppServices.h"
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "LexoPersistence/PersistenceContainer.h"
#include "LexoPlatform/MonotonicClock.h"
#include "LexoPlatform/RestIdentitySdk.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/devices/KeychainSecretStore.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/audio/RemoteTTSServicing.h"
#include "LexoServices/cache/CaptureCacheStore.h"
#include "LexoServices/cache/DetailCacheStore.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "LexoServices/cache/PracticeArchiveCacheStore.h"
#include "LexoServices/china/CnKeychainTokenStore.h"
#include "LexoServices/china/CnTokenSet.h"
#include "domain/json/JsonCoding.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/Await.h"
#include "support/FakeJwt.h"
#include "support/KeyringSession.h"
#include "support/LoopbackServer.h"
#include "support/Settle.h"
#include "support/SqliteProbe.h"
#include "support/TempFolder.h"
#include "support/TestData.h"
#include "support/fakes/FakeSystemSpeech.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// One account on the loopback backend that signs out or is deleted, in either edition. Requests carry
// the old account's token until the session ends; the anonymous session that follows sees an empty
// library, timeline and profile.
namespace e2e {

// The constants below are initialized from top to bottom within this file, so those built from
// others, such as the marker list and the tokens, must come after them.
const QString oldUid = QStringLiteral("user-old-7");
const QString oldRefresh = QStringLiteral("refresh-old-7");
const QString anonUid = QStringLiteral("anon-new-1");
const QString anonRefresh = QStringLiteral("refresh-anon-1");
const QString cnOldUid = QStringLiteral("cn-user-old-7");
const QString cnOldRefresh = QStringLiteral("cn-refresh-old-7");
const QString cnOldPhone = QStringLiteral("15900001111");
const QString cnAnonRefresh = QStringLiteral("cn-refresh-anon-1");

// What each cache table holds of the old account, found again by these markers.
const QByteArray oldGroup
    = R"({"id":"g-old-7","name":"旧分组","color":"#fff","isFolder":false,"isSystem":false,"sortOrder":1,)"
      R"("createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-01T00:00:00Z"})";
// The id is a marker, and the word is served and cached under the group g-old-7.
const QByteArray oldWord
    = R"({"id":"w-old-7","content":"oldword","contentType":"word","detailReady":true,"createdAt":"c","updatedAt":"u"})";
const QByteArray oldTurn = R"({"clientCreatedAt":1714550400123,"clientId":"turn-old-7","id":"s-old-7",)"
                           R"("serverCreatedAt":1.5,"source":"text","synced":true,"translation":"旧","updatedAt":2,)"
                           R"("word":"oldword"})";
// The cached detail and the archive entry have no JSON of their own here; their ids are all there
// is to find them by.
const QString oldDetailUnit = QStringLiteral("unit-old-7");
const QString oldArchivedItem = QStringLiteral("item-old-7");
// The turn is looked for by its clientId, turn-old-7, not by its id s-old-7. A new kind of seeded
// row needs its marker here, or a leftover would go unseen.
const QStringList oldMarkers { QStringLiteral("g-old-7"), QStringLiteral("w-old-7"), QStringLiteral("turn-old-7"),
    oldDetailUnit, oldArchivedItem };
// The names go unchanged into the SELECT in oldRows and also begin each row it reports, so they
// must match the database's tables exactly.
const QStringList cacheTables { QStringLiteral("CachedLibraryGroup"), QStringLiteral("CachedLibraryWord"),
    QStringLiteral("CachedCaptureTurn"), QStringLiteral("CachedWordDetail"), QStringLiteral("CachedPracticeArchive") };

// Makes a token for the international edition. The provider claim tells an anonymous session from
// a signed-in one, and only the signed-in token carries an email.
QString globalIdToken(const QString &uid, bool anonymous)
{
    QJsonObject claims { { QStringLiteral("user_id"), uid }, { QStringLiteral("sub"), uid },
        { QStringLiteral("firebase"),
            QJsonObject { { QStringLiteral("sign_in_provider"),
                anonymous ? QStringLiteral("anonymous") : QStringLiteral("google.com") } } } };
    if (!anonymous)
        claims.insert(QStringLiteral("email"), QStringLiteral("reader@example.com"));
    return test::fakeJwt(claims);
}

// Makes a token for the China edition, where the provider claim is present only on an anonymous
// one.
QString cnAccessToken(const QString &uid, bool anonymous)
{
    QJsonObject claims { { QStringLiteral("sub"), uid } };
    if (anonymous)
        claims.insert(QStringLiteral("sign_in_provider"), QStringLiteral("anonymous"));
    return test::fakeJwt(claims);
}

// Built once and kept, as the backend recognizes the old account by comparing the whole header
// with these strings. They need the uids above to be initialized first.
const QString globalOldIdToken = globalIdToken(oldUid, false);
const QString cnOldAccess = cnAccessToken(cnOldUid, false);

// The old account's token on a request (either edition).
bool fromOldAccount(const test::LoopbackServer::Request &request)
{
    // The match is exact, so a request with another token, or with none, counts as not from the
    // old account.
    const QByteArray auth = request.header("Authorization");
    return auth == "Bearer " + globalOldIdToken.toUtf8() || auth == "Bearer " + cnOldAccess.toUtf8();
}

// Plays the backend for both editions. It keeps no state: each answer depends on the request
// alone, so the old account would still be served its data after its end if a request carried its
// token.
test::LoopbackServer::Response answer(const test::LoopbackServer::Request &request)
{
    using Response = test::LoopbackServer::Response;
    const QByteArray path = request.path;
    const bool old = fromOldAccount(request);
    const auto json = [](const QJsonObject &object) {
        return Response::json(200, QJsonDocument(object).toJson(QJsonDocument::Compact));
    };
    // Splices the text in as it is, so the argument must already be valid JSON.
    const auto envelope = [](const QByteArray &data) {
        return Response::json(200, QByteArray(R"({"success":true,"data":)") + data + '}');
    };
    if (path.endsWith("accounts:signUp")) {
        return json({ { "idToken", globalIdToken(anonUid, true) }, { "refreshToken", anonRefresh },
            { "expiresIn", "3600" }, { "localId", anonUid } });
    }
    // A refresh names its session by the refresh token instead of the bearer header, so it is
    // looked for in the query value and in the raw body. A refresh without the old token gets the
    // anonymous session.
    if (path.endsWith("/token")) {
        const bool oldSession = request.queryValue(QStringLiteral("refresh_token")) == oldRefresh
            || request.body.contains(oldRefresh.toUtf8());
        // The same token is returned as access and ID token, so whichever one the client sends is
        // recognized by fromOldAccount.
        const QString token = oldSession ? globalOldIdToken : globalIdToken(anonUid, true);
        return json({ { "access_token", token }, { "id_token", token },
            { "refresh_token", oldSession ? oldRefresh : anonRefresh }, { "expires_in", "3600" },
            { "user_id", oldSession ? oldUid : anonUid } });
    }
    if (path == "/api/auth/cn/anonymous") {
        return envelope(QJsonDocument(QJsonObject { { "accessToken", cnAccessToken(QStringLiteral("cn-anon-1"), true) },
                                          { "refreshToken", cnAnonRefresh }, { "expiresIn", 3600 } })
                            .toJson(QJsonDocument::Compact));
    }
    if (path == "/api/auth/sync-user")
        return envelope("{}");
    if (path == "/api/user/settings") {
        QJsonObject settings
            = QJsonDocument::fromJson(test::testDataJson(QStringLiteral("replies/user-settings.json"))).object();
        // Only the old account's settings carry this nickname and avatar; they equal the seeded
        // preferences, so a sync at launch leaves the same values.
        if (old) {
            QJsonObject profile = settings.value(QStringLiteral("profile")).toObject();
            profile.insert(QStringLiteral("nickname"), QStringLiteral("night owl"));
            profile.insert(QStringLiteral("avatarId"), QStringLiteral("bottts-07"));
            settings.insert(QStringLiteral("profile"), profile);
        }
        return envelope(QJsonDocument(settings).toJson(QJsonDocument::Compact));
    }
    // An empty list is a successful answer, which lets the anonymous session finish loading its
    // library without an error.
    if (path == "/api/vocabulary/favorites/groups")
        return envelope(old ? '[' + oldGroup + ']' : QByteArray("[]"));
    if (path == "/api/vocabulary/favorites/groups/g-old-7/words")
        return envelope(old ? '[' + oldWord + ']' : QByteArray("[]"));
    if (path == "/api/capture/timeline") {
        // The turns stand beside "success" rather than under "data", so the envelope helper does
        // not fit here.
        return Response::json(200, QByteArray(R"({"success":true,"turns":[)") + (old ? oldTurn : QByteArray()) + "]}");
    }
    // Deletion is answered only with the old account's token; without it the request falls through
    // to the 404 below.
    if (path == "/api/account/delete" && old)
        return Response::json(200, R"({"deletedAt":"2026-12-14T00:00:00Z","purgeAt":"2027-01-13T00:00:00Z"})");
    // launch waits for this stream to be held open before it goes on.
    if (path == "/api/events/stream")
        return Response::eventStream({ ": hello\n\n" });
    // Catches every path not listed, so a new endpoint that the root depends on needs an answer
    // above.
    return Response::json(404, R"({"success":false,"error":{"code":"NOT_FOUND"}})");
}

// The account row of the sidebar on the root's shell, as the main window has it.
const QByteArray accountRowScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Shell

Rectangle {
    id: scene

    required property ShellWindowController shell

    color: LexoColor.background

    SidebarAccountRow {
        width: 240
        shell: scene.shell
        profile: scene.shell.services.accountProfile
        accountViewModel: scene.shell.services.accountViewModel
        cnAccountViewModel: scene.shell.services.cnAccountViewModel
    }
}
)";

// One run of the test: an edition together with a way of ending the account.
struct Case {
    // Becomes the last part of the test's name, so it must be unique and made of characters
    // GoogleTest accepts.
    const char *name;
    LexoRegion region;
    bool deletion;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Case. Failures then show the case name instead of raw bytes.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

} // namespace e2e

// Everything the root and the loaded row use; a base of the fixture so that it outlives the QML.
struct AccountEndToEndServices {
    // Declared first and so destroyed last: the root can still reach its server and folder while
    // it shuts down.
    test::LoopbackServer server;
    test::TempFolder folder;
    // The application's platform over fakes, with the root-owned singletons installed.
    test::TestPlatform devices;
    // Refers into devices, so it must be declared after it.
    UserDefaults &defaults = devices.platform.defaults();
    // The last member is destroyed first, before the platform, the folder and the server it uses.
    std::unique_ptr<LexoMacApp> root;
};

// Base classes are destroyed in reverse order, so the QML fixture goes before the services its
// loaded items point to. Swapping the first two bases would break that.
class AccountEndToEndTest : public AccountEndToEndServices,
                            public test::AccountsQmlTest,
                            public ::testing::WithParamInterface<e2e::Case> {
protected:
    // Seeding, the root and the database probe all take their location from here; a different one
    // in any of them would make the check look at another store.
    [[nodiscard]] StoreLocation location() const
    {
        return StoreLocation { folder.path(), QStringLiteral("com.fernwick.lexo.e2e") };
    }
    [[nodiscard]] bool china() const { return GetParam().region == LexoRegion::cn; }
    // Together with keychainKey this gives the entry that the chosen edition uses, so seeding and
    // checking address the same item as the application.
    [[nodiscard]] QString keychainService() const
    {
        return QString::fromLatin1(china() ? CnKeychainTokenStore::service : RestIdentitySdk::keychainService);
    }
    [[nodiscard]] QString keychainKey() const
    {
        return QString::fromLatin1(china() ? CnKeychainTokenStore::account : RestIdentitySdk::keychainKey);
    }

    // The signed-in account as an earlier run left it: its session in the Secret Service, its rows in
    // every cache table, its profile in the preferences.
    void seedSignedInAccount()
    {
        KeychainSecretStore keychain(keychainService());
        QByteArray item;
        if (china()) {
            // The access token is stored with an expiry 86400 seconds, one day, after the time of
            // seeding.
            const CnTokenSet set { e2e::cnOldAccess, e2e::cnOldRefresh,
                double(QDateTime::currentSecsSinceEpoch() + 86400), e2e::cnOldPhone };
            item = QJsonDocument(set.toJson()).toJson(QJsonDocument::Compact);
        } else {
            // This item holds a refresh token but no ID token; the backend's token answer supplies
            // the one that marks later requests as the old account's.
            item = QJsonDocument(
                QJsonObject { { QStringLiteral("uid"), e2e::oldUid }, { QStringLiteral("isAnonymous"), false },
                    { QStringLiteral("refreshToken"), e2e::oldRefresh },
                    { QStringLiteral("email"), QStringLiteral("reader@example.com") } })
                       .toJson(QJsonDocument::Compact);
        }
        ASSERT_EQ(test::await(keychain.write(keychainKey(), item)).status, SecretStoring::Status::ok);

        const auto library = LibraryCacheStore::makeIfAvailable(location());
        const auto capture = CaptureCacheStore::makeIfAvailable(location());
        const auto detail = DetailCacheStore::makeIfAvailable(location());
        const auto archive = PracticeArchiveCacheStore::makeIfAvailable(location());
        ASSERT_TRUE(library && capture && detail && archive);
        // Parses the same text the backend serves, so the cached group and the loaded one agree.
        test::await(library->replaceGroups({ fromJsonText<LibraryGroupResponse>(QString::fromUtf8(e2e::oldGroup)) }));
        test::await(library->replaceWords(
            { fromJsonText<LibraryWordResponse>(QString::fromUtf8(e2e::oldWord)) }, QStringLiteral("g-old-7")));
        test::await(capture->replaceTurns({ fromJsonText<CaptureTurnWire>(QString::fromUtf8(e2e::oldTurn)) }));
        // The payload is left empty, as the unit id alone is what the later search needs.
        test::await(detail->replaceDetails({ { e2e::oldDetailUnit, StoredDetailPayload { std::nullopt, {} } } }));
        test::await(archive->replaceArchivedIds({ e2e::oldArchivedItem }));

        defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
        defaults.setValue(LexoSettingsKeys::aiConsent, true);
        defaults.setValue(LexoSettingsKeys::nickname, QStringLiteral("night owl"));
        defaults.setValue(LexoSettingsKeys::avatarId, QStringLiteral("bottts-07"));
    }

    // The root with the desktop's Secret Service and the caches in the test's folder, launched as the
    // window does once its content shows.
    void launch()
    {
        const QString base = server.baseUrl().toString();
        QHash<QString, QString> environment {
            { QStringLiteral("LEXO_REGION"), QString(rawValue(GetParam().region)) },
            { QStringLiteral("LEXO_API_BASE_URL"), base },
            { QStringLiteral("LEXO_IDENTITY_TOOLKIT_URL"), base + QStringLiteral("/identitytoolkit/v1/") },
            { QStringLiteral("LEXO_SECURE_TOKEN_URL"), base + QStringLiteral("/securetoken/v1/") },
        };
        // The root gets real keychain stores instead of fakes, so the test can check the stored
        // item itself. The addresses in the environment keep both editions on the loopback server.
        root = std::make_unique<LexoMacApp>(
            LexoMacApp::Environment { ConfigSources(environment, ConfigSources::compiledBundle()),
                [](const QString &service) -> std::unique_ptr<SecretStoring> {
                    return std::make_unique<KeychainSecretStore>(service);
                },
                location(), { QStringLiteral("127.0.0.1") } },
            devices.platform);
        root->start();
        root->shell().contentAppeared();
        // The held stream and the old account's request for its group's words show that the
        // session was restored and the library load reached the words. Going on earlier could end
        // the account before there was anything to clear.
        ASSERT_TRUE(server.waitForHeldStreams(1, 10000));
        ASSERT_TRUE(server.waitFor(
            [&] { return requestsTo("/api/vocabulary/favorites/groups/g-old-7/words", true) >= 1; }, 10000));
        test::settle();
    }

    // Counts the requests for an exact path by whether they carried the old account's token. With
    // false it also counts requests that had no token at all.
    [[nodiscard]] int requestsTo(const QByteArray &path, bool oldAccount) const
    {
        int count = 0;
        for (const auto &request : server.requests())
            count += request.path == path && e2e::fromOldAccount(request) == oldAccount ? 1 : 0;
        return count;
    }

    // Every row of every cache table that still names something of the old account.
    [[nodiscard]] QStringList oldRows() const
    {
        // Reads the database file directly instead of through the cache stores, so it sees what is
        // stored and not what a store reports.
        test::SqliteProbe probe(PersistenceContainer::storeURL(location()));
        QStringList found;
        for (const QString &table : e2e::cacheTables) {
            // The table name is put into the text because SQL cannot bind an identifier as a
            // parameter.
            const QStringList rows = probe.rows(QStringLiteral("SELECT * FROM %1").arg(table));
            for (const QString &row : rows) {
                // A row with two markers is added twice; the callers look only at whether rows
                // exist and how they begin, so that does no harm.
                for (const QString &marker : e2e::oldMarkers) {
                    if (row.contains(marker))
                        found.append(table + u": " + row);
                }
            }
        }
        return found;
    }

    // What each drill still holds of the old account: its group, its word, its session.
    [[nodiscard]] QStringList oldInDrills() const
    {
        QStringList found;
        // Joins the ids so that no groups gives an empty text, which the filter below reads as
        // nothing held.
        const auto names = [](const QList<LibraryGroupResponse> &groups) {
            QStringList ids;
            for (const LibraryGroupResponse &group : groups)
                ids.append(group.id);
            return ids.join(u',');
        };
        const SpellingViewModel &spelling = *test::AppSurface(*root).spelling();
        const PracticeViewModel &typing = *test::AppSurface(*root).typing();
        const ListeningViewModel &listening = *test::AppSurface(*root).listening();
        // Twelve lines, four for each drill. A text line with nothing in it ends in ": " and a
        // count of none ends in ": 0"; a new line must keep to this form for the filter to work.
        const QStringList held {
            u"spelling groups: " + names(spelling.session()->groups()),
            u"spelling group: " + spelling.session()->selectedGroup().id(),
            u"spelling item: " + spelling.currentItemIDText(),
            u"spelling items: " + QString::number(spelling.items().size()),
            u"typing groups: " + names(typing.session()->groups()),
            u"typing group: " + typing.session()->selectedID().value_or(QString()),
            u"typing item: " + typing.currentItemID().value_or(QString()),
            u"typing items: " + QString::number(typing.items().size()),
            u"listening groups: " + names(listening.session()->groups()),
            u"listening group: " + listening.session()->selectedGroup().id(),
            u"listening words: " + QString::number(listening.words().size()),
            u"listening queue: " + QString::number(listening.totalUnits()),
        };
        for (const QString &line : held) {
            // Reports a line that names the old account or holds anything at all. "typing items:
            // 1" is reported and "typing items: 0" is not, while "typing items: 10" still is,
            // because the test wants the colon and space before the 0.
            if (line.contains(u"old-7") || !(line.endsWith(u": ") || line.endsWith(u": 0")))
                found.append(line);
        }
        return found;
    }

    // Opens a fresh store for each read, so the result comes from the keychain and not from the
    // running root. An unavailable store fails the test, as its empty data could pass for a
    // cleared item.
    [[nodiscard]] QString keychainItem() const
    {
        KeychainSecretStore keychain(keychainService());
        const SecretStoring::Result read = test::await(keychain.read(keychainKey()));
        EXPECT_NE(read.status, SecretStoring::Status::unavailable) << read.errorText.toStdString();
        return QString::fromUtf8(read.data);
    }
};

// Shows first that the account's data is really there, then ends the account and looks for it
// again in the same places. Without the first half, the later checks for emptiness could pass on
// data that was never seeded.
TEST_P(AccountEndToEndTest, NothingOfTheAccountOutlivesItsEnd)
{
    // Comes before the first keychain use, which is in the seeding below.
    LEXO_RUN_IN_KEYRING_SESSION();
    // The handler must be in place before launch, as the root sends requests as soon as it starts.
    server.setHandler(&e2e::answer);
    // Seeding comes before launch so that the root finds the session and caches as it starts.
    seedSignedInAccount();
    launch();
    AccountModel &account = *test::AppSurface(*root).account();
    ASSERT_TRUE(account.isSignedIn());
    ASSERT_NE(loader.loadItemText(e2e::accountRowScene, { { "shell", QVariant::fromValue(&root->shell()) } }, 320, 120),
        nullptr);
    polish();
    // What there is to lose: the account's rows, session, profile and name in the sidebar.
    const QStringList seeded = oldRows();
    // Every table must hold a marked row now; otherwise an empty result at the end would prove
    // nothing for that table.
    for (const QString &table : e2e::cacheTables) {
        EXPECT_TRUE(std::any_of(seeded.begin(), seeded.end(), [&](const QString &row) {
            return row.startsWith(table);
        })) << table.toStdString();
    }
    EXPECT_EQ(text("accountRowTitle"), "night owl");
    capture(QStringLiteral("signed in"));
    ASSERT_TRUE(keychainItem().contains(china() ? e2e::cnOldRefresh : e2e::oldRefresh));
    // Each drill practises the account's one group.
    test::await(test::AppSurface(*root).spelling()->session()->runStart());
    test::await(test::AppSurface(*root).typing()->session()->runStart());
    test::await(test::AppSurface(*root).listening()->session()->runReload());
    test::settle();
    EXPECT_EQ(test::AppSurface(*root).spelling()->currentItemIDText(), QStringLiteral("w-old-7"));
    EXPECT_EQ(test::AppSurface(*root).typing()->currentItemID(), QStringLiteral("w-old-7"));
    EXPECT_EQ(test::AppSurface(*root).listening()->session()->selectedGroup().id(), QStringLiteral("g-old-7"));
    // All twelve lines are filled at this point, so each of them can show a leftover later.
    EXPECT_EQ(oldInDrills().size(), 12) << oldInDrills().join(u'\n').toStdString();

    // As the account page does it: "退出登录", or "永久删除" ("永久注销") after both confirmations.
    AccountPageState page;
    page.setAccount(&account);
    page.setProfile(root->shell().services()->accountProfile());
    page.open();
    if (GetParam().deletion) {
        test::await(page.runDeleteAccount());
        // Reads the result from the page state, the same object that ran the deletion.
        EXPECT_TRUE(page.showDeletedAlert());
        // The request must have gone out exactly once and with the old token, before the session
        // was replaced.
        EXPECT_EQ(requestsTo("/api/account/delete", true), 1);
    } else {
        // Created before the sign-out, because a spy records only signals emitted after it exists.
        QSignalSpy dismissed(&page, &AccountPageState::dismissRequested);
        test::await(page.runSignOut());
        EXPECT_EQ(dismissed.size(), 1);
    }
    // The next anonymous session has loaded its own (empty) library.
    ASSERT_TRUE(test::waitFor([&] { return account.isAnonymous(); }, 10000));
    // Waiting for a group request without the old token makes sure the new session has begun its
    // own load, so the checks also cover what that load brings back.
    ASSERT_TRUE(server.waitFor([&] { return requestsTo("/api/vocabulary/favorites/groups", false) >= 1; }, 10000));
    test::settle();
    polish();

    EXPECT_FALSE(account.hasError()) << account.lastErrorState().message.toStdString();
    const QString item = keychainItem();
    // The entry may by now hold the anonymous session, so it is searched for old values instead of
    // being expected empty. Both editions' values are tried in each run.
    for (const QString &old : { e2e::oldRefresh, e2e::oldUid, e2e::cnOldRefresh, e2e::cnOldAccess, e2e::cnOldPhone })
        EXPECT_FALSE(item.contains(old)) << item.toStdString();
    EXPECT_TRUE(oldRows().isEmpty()) << oldRows().join(u'\n').toStdString();
    // With no groups loaded, each of the twelve lines must be back to its empty form.
    EXPECT_TRUE(oldInDrills().isEmpty()) << oldInDrills().join(u'\n').toStdString();
    // The drills must also have left their running state and be back at choosing a group.
    EXPECT_EQ(test::AppSurface(*root).spelling()->session()->state(), DrillSession::State::pickingGroup);
    EXPECT_EQ(test::AppSurface(*root).typing()->session()->state(), PracticeSessionState::pickingGroup);
    EXPECT_TRUE(test::AppSurface(*root).listening()->session()->groups().isEmpty());
    // Checks for the key itself, so a nickname overwritten with empty text would still fail.
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::nickname));
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::avatarId));
    // The sidebar must have followed the change without being reloaded, showing the sign-in title
    // in place of the nickname.
    EXPECT_EQ(text("accountRowTitle"), "登录");
    capture(GetParam().deletion ? QStringLiteral("deleted") : QStringLiteral("signed out"));
}

// Runs both endings in both editions, four cases in all. The lambda uses the case name as the
// suffix, so a failing run reads as globalDeletion rather than as an index.
INSTANTIATE_TEST_SUITE_P(Editions, AccountEndToEndTest,
    ::testing::Values(e2e::Case { "globalSignOut", LexoRegion::intl, false },
        e2e::Case { "globalDeletion", LexoRegion::intl, true }, e2e::Case { "chinaSignOut", LexoRegion::cn, false },
        e2e::Case { "chinaDeletion", LexoRegion::cn, true }),
    [](const ::testing::TestParamInfo<e2e::Case> &info) { return std::string(info.param.name); });

} // namespace
} // namespace lexo
