#pragma once

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Accounts/AccountPagesFixture.h"
#include "LexoFeatures/Feedback/FeedbackViewModel.h"
#include "LexoFeatures/Settings/SettingsRootState.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoServices/account/FeedbackService.h"

#include "support/fakes/FakeAudioPlayback.h"
#include "support/fakes/FakeHotKeyRegistrar.h"
#include "support/fakes/FakeSessionGate.h"

#include <memory>

namespace lexo::test {

// What the settings screens run over: the account pages' services (the real settings sync on the
// loopback server, both editions' account models, preferences in a temporary file), the feedback
// model, a fake player and shortcut registrar, and the state of one edition built on demand.
struct SettingsParts : AccountPageServices {
    SettingsParts()
    {
        for (const HotKeyNames::Definition &definition : HotKeyNames::all())
            hotKeys.define(definition.name, definition.defaultShortcut);
        server.setFallback(settingsAnswer());
    }

    FakeAudioPlayback playback;
    FakeHotKeyRegistrar hotKeys;
    FeedbackCenter toasts { clock };
    FeedbackService feedbackService { api,
        FeedbackService::Metadata::make(QStringLiteral("1.0.0"), QStringLiteral("zh_CN"), LexoRegion::intl) };
    test::FakeSessionGate feedbackSession { true };
    FeedbackViewModel feedback { feedbackService, feedbackSession, reporter };
    AppRouter router { defaults };
    std::unique_ptr<SettingsRootState> state;

    static SettingsRootState::Product product(bool agentEnabled, const QString &icpBeian = {})
    {
        return { QStringLiteral("你输入的待翻译内容会发到 Lexo 后端 · 后端调用 Google Gemini / 类似服务生成翻译"),
            QUrl(QStringLiteral("https://lexo.example/terms")), QUrl(QStringLiteral("https://lexo.example/privacy")),
            icpBeian, QUrl(QStringLiteral("https://beian.example")), QStringLiteral("Lexo 翻译算法"),
            QStringLiteral("网信算备 0000000000000000000001号"), QUrl(QStringLiteral("https://filing.example")),
            QStringLiteral("0.0.0"), QStringLiteral("推荐你也试试 Lexo"), agentEnabled };
    }
    // `disclosure`, when given, stands for the edition's AI-data disclosure.
    void makeState(bool china, bool agentEnabled = true, const QString &icpBeian = {}, const QString &disclosure = {})
    {
        SettingsRootState::Product given = product(agentEnabled, icpBeian);
        if (!disclosure.isEmpty())
            given.aiDataDisclosure = disclosure;
        state = std::make_unique<SettingsRootState>(defaults, sync, playback,
            china ? AccountStack(cn) : AccountStack(intl), feedback, hotKeys, toasts,
            SettingsRootState::SelectionMode::x11Selection, SettingsRootState::PopupSupport::available, given,
            reporter);
    }
};

} // namespace lexo::test
