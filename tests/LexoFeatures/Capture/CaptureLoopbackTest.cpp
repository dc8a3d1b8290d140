// The view model over the real translation stream service, against a loopback server.
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/api/BackendReachability.h"
#include "LexoServices/capture/TranslationStreamService.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/WaitFor.h"
#include "support/fakes/IdentityFakes.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using CaptureLoopbackResponse = test::LoopbackServer::Response;

const QByteArray partialLine = R"({"type":"partial","partial":{"word":"run","translation":"跑"}})"
                               "\n";

// The model over the real translation service, the backend's reachability told by its requests.
class CaptureLoopbackTest : public ::testing::Test {
protected:
    test::LoopbackServer server;
    test::FakeHeaderInjector injector;
    test::FakeCrashReporter reporter;
    test::ManualClock clock;
    BackendReachability reachability;
    ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession() };
    TranslationStreamService service { client, reporter };
    CaptureViewModel model { service, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, reporter,
        clock, &reachability };
};

TEST_F(CaptureLoopbackTest, CancellingClosesTheServersConnectionAndTheNextQueryStreams)
{

    CaptureLoopbackResponse held = CaptureLoopbackResponse::stream({ partialLine });
    held.hold = true;
    server.enqueue(held);
    model.queue().setInputText(QStringLiteral("run"));
    model.queue().submit(CaptureEntryPoint::main);
    ASSERT_TRUE(test::waitFor([&] { return model.queue().state().kind() == CaptureState::Kind::streaming; }));
    ASSERT_TRUE(server.waitForHeldStreams(1));

    model.queue().cancelTranslation();
    EXPECT_TRUE(server.waitForPeerClosed(1));
    EXPECT_EQ(model.queue().state().kind(), CaptureState::Kind::idle);

    server.enqueue(CaptureLoopbackResponse::stream({ partialLine }));
    model.queue().setInputText(QStringLiteral("walk"));
    model.queue().submit(CaptureEntryPoint::main);
    // The new query's stream ends without a final result; the cancelled one never reports.
    ASSERT_TRUE(test::waitFor([&] { return model.queue().state().kind() == CaptureState::Kind::failed; }));
    EXPECT_EQ(model.queue().state().queryText(), QStringLiteral("walk"));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(1).queryValue(QStringLiteral("q")), u"walk");
}

// Whether the backend is out of reach follows what each translation request met: a request that
// never reached the server says so, any answer of the server (a stream, a refused status) says the
// way is there again.
TEST_F(CaptureLoopbackTest, TheBackendIsOutOfReachOnlyWhileTranslationRequestsReachNoServer)
{
    CaptureLoopbackResponse unreachable;
    unreachable.dropBeforeHead = true;

    struct Step {
        const char *name;
        CaptureLoopbackResponse answer;
        bool unreachable;
    };
    const Step steps[] = {
        { "cut off before any answer", unreachable, true },
        { "cut off again", unreachable, true },
        { "a stream", CaptureLoopbackResponse::stream({ partialLine }), false },
        { "cut off", unreachable, true },
        { "refused by the server", CaptureLoopbackResponse::json(503, R"({"code":"BUSY"})"), false },
    };
    int submitted = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Every request is answered so, the transport's own second try at a dropped one too.
        server.setFallback(step.answer);
        model.queue().setInputText(QStringLiteral("run %1").arg(++submitted));
        model.queue().submit(CaptureEntryPoint::main);
        ASSERT_TRUE(test::waitFor([&] { return model.queue().state().kind() == CaptureState::Kind::failed; }));
        EXPECT_EQ(reachability.isUnreachable(), step.unreachable)
            << model.queue().state().error()->code().toStdString();
        model.queue().cancelTranslation();
    }
}

} // namespace
} // namespace lexo
