// The view model over the real translation stream service, against a loopback server.
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoServices/api/ApiClientFixture.h"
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

TEST(CaptureLoopbackTest, CancellingClosesTheServersConnectionAndTheNextQueryStreams)
{
    test::LoopbackServer server;
    test::FakeHeaderInjector injector;
    test::FakeCrashReporter reporter;
    test::ManualClock clock;
    ApiClient client(server.baseUrl(), injector, ApiClient::makeShortSession());
    TranslationStreamService service(client, reporter);
    CaptureViewModel model(service, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, reporter, clock);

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

} // namespace
} // namespace lexo
