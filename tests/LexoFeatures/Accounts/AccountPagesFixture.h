#pragma once

#include "LexoFeatures/Accounts/AccountPageState.h"
#include "LexoFeatures/Accounts/AccountProfile.h"
#include "LexoFeatures/Accounts/AccountViewModel.h"
#include "LexoFeatures/Accounts/CnAccountViewModel.h"
#include "LexoServices/account/AudioSettingsSyncService.h"
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/china/CnAuthService.h"
#include "LexoServices/identity/AccountService.h"
#include "LexoServices/identity/FirebaseAuthService.h"

#include "LexoDesignSystem/Ambient/AmbientPolicy.h"
#include "LexoDesignSystem/Ambient/FakeSystemSignals.h"
#include "LexoFeatures/Accounts/AccountsFakes.h"
#include "LexoFeatures/Accounts/AccountsQmlFixture.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "support/fakes/IdentityFakes.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/settings/UserSettings.h"

#include "support/Await.h"
#include "support/LoopbackServer.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeConnectivity.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace lexo::test {

// What the account pages run over: the real settings sync and account service against the loopback
// server, the preferences in a temporary settings file, and both editions' account models over their
// real identity services (the global one over a scripted SDK). A base of the fixture so that it
// outlives the loaded QML.
struct AccountPageServices {
    using Response = LoopbackServer::Response;

    // A request still running when a test ends (a page's settings pull) ends as cancelled while its
    // callers exist; left to the server's shutdown it would fail as a lost connection and sleep on to
    // a retry inside the destroyed client, in whatever test runs next.
    ~AccountPageServices()
    {
        api.cancelInFlight();
        settle();
    }

    LoopbackServer server;
    FakeHeaderInjector injector;
    ApiClient api { server.baseUrl(), injector, ApiClient::makeShortSession() };
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    ChineseLocale locale;
    ManualClock clock;
    FakeConnectivity connectivity;
    AudioSettingsSyncService sync { api, defaults, locale, clock, connectivity };
    AccountProfile profile { defaults, sync, QStringLiteral("help@lexo.example") };
    AccountService accountService { api };
    FakeSignedOutCleanup cleanup;

    FakeIdentitySdk sdk;
    FakeGoogleSignIn google;
    FakeCrashReporter reporter;
    FirebaseAuthService auth { sdk, google, reporter };
    FakeOtp otp;
    AccountViewModel intl { auth, otp, accountService, clock, locale, &cleanup };

    FakeCnOtpClient cnClient;
    MemoryTokenStore cnStore;
    CnAuthService cnAuth { cnClient, cnStore, QUrl("https://api.example.cn"), [] { return 1'800'000'000.0; } };
    CnAccountViewModel cn { cnAuth, cnClient, accountService, clock, locale, &cleanup };

    // The ambient backdrop's policy, which the tests install for the pages.
    FakeSystemSignals systemSignals;
    FakeAccessibilitySettings ambientAccessibility;
    AmbientPolicy ambientPolicy { systemSignals, ambientAccessibility };

    // The server's answer to a settings request: a complete record with the given profile.
    static Response settingsAnswer(
        const std::optional<QString> &nickname = std::nullopt, const std::optional<QString> &avatarId = std::nullopt)
    {
        UserSettings settings;
        settings.audio = { 1.0, 1.0, QStringLiteral("en-US-Neural2-C"), 0.8 };
        settings.profile.nativeLanguage = QStringLiteral("zh");
        settings.profile.nickname = nickname;
        settings.profile.avatarId = avatarId;
        return Response::json(200,
            QJsonDocument(QJsonObject { { "success", true }, { "data", settings.toJson() } })
                .toJson(QJsonDocument::Compact));
    }

    [[nodiscard]] QList<LoopbackServer::Request> requestsTo(const QByteArray &path) const
    {
        QList<LoopbackServer::Request> found;
        for (const auto &request : server.requests())
            if (request.path == path)
                found.append(request);
        return found;
    }
    [[nodiscard]] QList<QJsonObject> settingsPatches() const
    {
        QList<QJsonObject> bodies;
        for (const auto &request : requestsTo("/api/user/settings"))
            if (request.method == "PATCH")
                bodies.append(QJsonDocument::fromJson(request.body).object());
        return bodies;
    }

    // The global session as the SDK reports it; `user` none ends it.
    void setGlobalUser(const std::optional<IdentityUser> &user)
    {
        sdk.setUser(user);
        settle();
    }
    void startGlobal(const std::optional<IdentityUser> &user)
    {
        sdk.setUser(user);
        intl.start();
        await(auth.bootstrap());
        settle();
    }
    void startChina(const LexoAuthState &state)
    {
        cnAuth.setState(state);
        cn.start();
        settle();
    }
};

} // namespace lexo::test
