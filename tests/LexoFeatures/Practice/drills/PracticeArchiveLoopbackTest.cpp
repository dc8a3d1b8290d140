/*
 * Checks over real HTTP that an archive change is taken back when the backend refuses it or drops
 * the connection. A refresh first sets the store to "u1". Each setArchived() then travels through
 * the real service to the handler, which picks its answer by the `unitId` in the body. The two
 * failed marks must leave "u1" in place and send one refusal each, while the accepted removal
 * empties the set.
 */
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/account/ListeningArchiveService.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "domain/errors/NetworkError.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeSyncEngine.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// The store over the real archive client and a backend on the loopback: it refuses "u2" with 403
// and drops the connection for "u3".
class PracticeArchiveLoopbackTest : public test::ApiClientTest {
protected:
    test::TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    test::FakeSyncEngine sync;
    ListeningArchiveService service { client };
    PracticeArchiveStore store { service, sync, defaults, nullptr };
    // Comes after the store in the class, so it is connected before the test's first call and
    // destroyed before the store.
    QSignalSpy refusals { &store, &PracticeArchiveStore::archiveChangeRefused };

    void SetUp() override
    {
        server.setHandler([](const test::LoopbackServer::Request &request) {
            if (request.method == "GET")
                return Response::json(200, R"({"archivedUnitIds":["u1"]})");
            const QString unit = QJsonDocument::fromJson(request.body).object().value("unitId").toString();
            if (unit == u"u2")
                return Response::json(403, R"({"success":false,"error":{"code":"FORBIDDEN"}})");
            if (unit == u"u3") {
                Response dropped;
                dropped.dropBeforeHead = true;
                return dropped;
            }
            return Response::json(200, "{}");
        });
    }
};

TEST_F(PracticeArchiveLoopbackTest, RollsBackWhatTheBackendRefusesOrNeverAnswers)
{
    test::await(store.refresh());
    EXPECT_EQ(store.archivedIds(), QSet<QString> { "u1" });

    test::await(store.setArchived(QStringLiteral("u2"), true));
    EXPECT_EQ(store.archivedIds(), QSet<QString> { "u1" });
    ASSERT_EQ(refusals.count(), 1);
    // The expected code is made with the same mapping from a 403, so the test does not depend on
    // how ErrorState spells it.
    EXPECT_EQ(refusals.last().first().value<ErrorState>().code, ErrorState::of(NetworkError::httpStatus(403)).code);

    test::await(store.setArchived(QStringLiteral("u3"), true));
    EXPECT_EQ(store.archivedIds(), QSet<QString> { "u1" });
    EXPECT_EQ(refusals.count(), 2);

    test::await(store.setArchived(QStringLiteral("u1"), false));
    EXPECT_TRUE(store.archivedIds().isEmpty());
    EXPECT_EQ(refusals.count(), 2);
    // The set becoming empty could be a local effect alone, so the last request is read back to
    // show that the removal really went out, with `archived` false.
    const QList<test::LoopbackServer::Request> requests = server.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.last().path, "/api/vocabulary/listening/archive");
    EXPECT_EQ(QJsonDocument::fromJson(requests.last().body).object(),
        (QJsonObject { { "unitId", "u1" }, { "archived", false } }));
}

} // namespace
} // namespace lexo
