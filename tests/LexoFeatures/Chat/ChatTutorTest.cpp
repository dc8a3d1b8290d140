#include "LexoFeatures/Chat/ChatTutor.h"
#include "LexoFeatures/Chat/ChatViewModel.h"
#include "LexoPlatform/MonotonicClock.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/api/AuthHeaderInjecting.h"
#include "support/TempFolder.h"
#include "support/fakes/IdentityFakes.h"

#include <QSet>

#include <gtest/gtest.h>

namespace lexo {
namespace {

class NoHeaders final : public AuthHeaderInjecting {
public:
    QCoro::Task<void> inject(HttpRequest &, bool) override { co_return; }
};

// A reply streams for minutes and a recording uploads for seconds: neither holds up the other or
// the main client, and neither waits for the AI-consent gate the main client runs.
TEST(ChatTutorTest, EachLongSessionClientHasASessionOfItsOwnAndNoConsentGate)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    NoHeaders headers;
    MonotonicClock clock;
    test::FakeCrashReporter reporter;
    const std::shared_ptr<HttpSession> mainSession = ApiClient::makeSession();
    const ChatTutor tutor({ QUrl(QStringLiteral("http://127.0.0.1:9/")), headers, nullptr, nullptr, nullptr, nullptr,
        nullptr, defaults, reporter, clock });

    QSet<HttpSession *> sessions { mainSession.get() };
    for (ApiClient *client : { &tutor.streamClient(), &tutor.transcribeClient() }) {
        EXPECT_FALSE(client->aiRequestGate());
        EXPECT_EQ(client->baseURL(), QUrl(QStringLiteral("http://127.0.0.1:9/")));
        sessions.insert(client->session().get());
    }
    EXPECT_EQ(sessions.size(), 3);
    EXPECT_FALSE(tutor.viewModel().conversation()->isSending());
}

} // namespace
} // namespace lexo
