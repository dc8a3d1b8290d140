// The China launch's reload for a new user over the real capture model, its translation stream and
// timeline against a loopback backend: a turn translated while the session comes back after a
// sign-out stays.
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoFeatures/Shell/AppLaunchTasks.h"
#include "LexoFeatures/Shell/ShellLaunchFakes.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/capture/CaptureSyncService.h"
#include "LexoServices/capture/TranslationStreamService.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeIdentitySession.h"
#include "support/fakes/FakeSyncEngine.h"
#include "support/fakes/IdentityFakes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <mutex>

namespace lexo {
namespace {

using namespace test;

const QByteArray helloPartial = R"({"type":"partial","partial":{"word":"hello","translation":"你好"}})"
                                "\n";
const QByteArray helloDone
    = R"({"type":"done","result":{"content":"hello","partOfSpeech":"int.","pronunciation":"","source":"ai","translation":"你好","word":"hello"}})"
      "\n";

// The backend's timeline: what is posted is kept and listed, as the server's own turn.
class TimelineBackend {
public:
    LoopbackServer::Response answer(const LoopbackServer::Request &request)
    {
        const std::lock_guard lock(m_mutex);
        if (request.path == "/api/capture/timeline" && request.method == "POST") {
            QJsonObject turn = QJsonDocument::fromJson(request.body).object().value(u"turn").toObject();
            turn.insert(u"id", turn.value(u"clientId"));
            turn.insert(u"serverCreatedAt", turn.value(u"clientCreatedAt"));
            turn.insert(u"updatedAt", turn.value(u"clientCreatedAt"));
            turn.insert(u"synced", true);
            m_turns.append(turn);
            return LoopbackServer::Response::json(200, R"({"success":true,"data":{"success":true}})");
        }
        if (request.path == "/api/capture/timeline") {
            return LoopbackServer::Response::json(200,
                QJsonDocument(QJsonObject { { "success", true }, { "turns", m_turns } })
                    .toJson(QJsonDocument::Compact));
        }
        return LoopbackServer::Response::json(404, R"({"error":"unexpected"})");
    }
    [[nodiscard]] QStringList words() const
    {
        const std::lock_guard lock(m_mutex);
        QStringList words;
        for (const QJsonValue &turn : m_turns)
            words.append(turn.toObject().value(u"word").toString());
        return words;
    }

private:
    mutable std::mutex m_mutex;
    QJsonArray m_turns;
};

class NewSessionTimelineTest : public ::testing::Test {
protected:
    NewSessionTimelineTest()
    {
        // The translation is answered by hand; everything else by the backend above.
        server.setHandler([this](const LoopbackServer::Request &request) {
            if (request.path == "/api/vocabulary/quick-translate/stream") {
                LoopbackServer::Response held = LoopbackServer::Response::stream({ helloPartial });
                held.hold = true;
                return held;
            }
            return backend.answer(request);
        });
        library.gate = &groupsLoad;
        groupsLoad.open();
    }

    [[nodiscard]] int requestsTo(const QByteArray &method, const QByteArray &path) const
    {
        int count = 0;
        for (const LoopbackServer::Request &request : server.requests())
            count += request.method == method && request.path == path ? 1 : 0;
        return count;
    }
    [[nodiscard]] QStringList timelineWords()
    {
        QStringList words;
        for (const CaptureTimelineItem &item : model.timeline().items())
            words.append(item.word);
        return words;
    }

    LogCapture log;
    TimelineBackend backend;
    LoopbackServer server;
    FakeHeaderInjector injector;
    FakeCrashReporter reporter;
    ManualClock clock;
    ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession() };
    TranslationStreamService translation { client, reporter };
    CaptureSyncService sync { client };
    CaptureViewModel model { translation, &sync, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        reporter, clock };
    ShellCallLog calls;
    FakeSettingsSync settings { calls };
    LaunchGate groupsLoad;
    FakeLibraryLaunch library { calls };
    FakeSyncEngine engine;
    FakeIdentitySession auth { LexoAuthState::unknown() };
    TempSettings storedSettings;
    SettingsUserDefaults defaults { storedSettings.settings() };
    AppLaunchTasks tasks { settings, library, model, engine, defaults };
};

// After a sign-out the clean-up empties the timeline; the backend then gives a new anonymous session,
// and the user's first translation goes out while the launch still loads the new user's groups. The
// new user's timeline comes while the answer streams: the turn still shows and reaches the timeline.
TEST_F(NewSessionTimelineTest, ATurnStreamingAsTheSessionComesBackAfterASignOutSurvivesTheReload)
{
    tasks.startChina(auth);
    auth.setState(LexoAuthState::signedIn(QStringLiteral("user-1"), std::nullopt, QStringLiteral("159****1111")));
    ASSERT_TRUE(waitFor([&] { return tasks.lastUid() == QStringLiteral("user-1"); }));
    // Sign-out: the state, then the clean-up, before the next session is asked for.
    auth.setState(LexoAuthState::signedOut());
    await(model.resetForSignOut());
    settle();

    // The new session arrives; the launch holds in the group load while the user translates.
    groupsLoad.isOpen = false;
    auth.setState(LexoAuthState::anonymous(QStringLiteral("anon-2")));
    ASSERT_TRUE(waitFor([&] { return calls.calls.endsWith(QStringLiteral("library.loadGroups(force)")); }));
    model.setInputText(QStringLiteral("hello"));
    model.queue().submit(CaptureEntryPoint::main);
    ASSERT_TRUE(server.waitForHeldStreams(1));
    ASSERT_TRUE(waitFor([&] { return model.state().kind() == CaptureState::Kind::streaming; }));

    groupsLoad.open();
    // The new user's timeline is fetched and lands while the answer is still coming.
    ASSERT_TRUE(waitFor([&] {
        return tasks.lastUid() == QStringLiteral("anon-2") && requestsTo("GET", "/api/capture/timeline") == 1
            && !model.isLoadingTimeline();
    }));
    settle();
    EXPECT_EQ(model.state().kind(), CaptureState::Kind::streaming);

    server.write(helloDone);
    server.finish();
    ASSERT_TRUE(waitFor([&] { return model.state().kind() == CaptureState::Kind::finalized; }));
    // Posted, and the post's answer is in: nothing of the request is left when the test ends.
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("Capture timeline turn synced")); }));
    EXPECT_EQ(backend.words(), QStringList { QStringLiteral("hello") });
    settle();
    EXPECT_EQ(timelineWords(), QStringList { QStringLiteral("hello") });
    EXPECT_FALSE(model.hasTimelineError());
}

} // namespace
} // namespace lexo
