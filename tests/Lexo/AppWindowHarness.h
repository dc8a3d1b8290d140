#pragma once

#include "Lexo/AppSurface.h"
#include "Lexo/LexoMacApp.h"
#include "Lexo/TestPlatform.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoFeatures/Accounts/CnLoginViewModel.h"
#include "LexoFeatures/Accounts/OTPLoginViewModel.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoServices/audio/RemoteTTSServicing.h"
#include "emulator/BackendEmulator.h"
#include "support/Await.h"
#include "support/FakePcmOutput.h"
#include "support/InMemorySecretStore.h"
#include "support/LoopbackServer.h"
#include "support/QmlLoader.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>

namespace lexo::test {

// What the whole application's window needs around it in a test: the backend emulator, a new data
// folder, a keyring and the application's platform over fakes, with a still background (reduce
// motion, so the screen settles between steps). The root outlives the window the
// loader makes over it.
struct AppWindowHarness {
    AppWindowHarness()
    {
        devices.accessibility.setReduceMotion(true);
        LexoFonts::install();
        LexoIcon::installProvider(loader.engine());
    }
    AppWindowHarness(const AppWindowHarness &) = delete;
    AppWindowHarness &operator=(const AppWindowHarness &) = delete;

    // The root of `region` against the emulator, with a keyring in memory and the caches in the folder.
    void makeRoot(LexoRegion region)
    {
        const QString base = server.baseUrl().toString();
        QHash<QString, QString> environment {
            { QStringLiteral("LEXO_REGION"), QString(rawValue(region)) },
            { QStringLiteral("LEXO_API_BASE_URL"), base },
            { QStringLiteral("LEXO_IDENTITY_TOOLKIT_URL"), base + QStringLiteral("/identitytoolkit/v1/") },
            { QStringLiteral("LEXO_SECURE_TOKEN_URL"), base + QStringLiteral("/securetoken/v1/") },
        };
        if (agentEnabled)
            environment.insert(QStringLiteral("LEXO_AGENT"), QStringLiteral("1"));
        LexoMacApp::Environment env { ConfigSources(environment, ConfigSources::compiledBundle()),
            [this](const QString &name) -> std::unique_ptr<SecretStoring> {
                auto keychain = std::make_unique<InMemorySecretStore>();
                keychain->items = keychainItems.value(name);
                keychains.insert(name, keychain.get());
                return keychain;
            },
            StoreLocation { folder.path(), QStringLiteral("com.fernwick.lexo.test") }, {} };
        root = std::make_unique<LexoMacApp>(std::move(env), devices.platform);
    }

    // Quits as the application does: the window closes, then the root goes, its keychains' items kept
    // where the next root made finds them.
    void quitRoot(QQuickWindow *window)
    {
        if (window)
            loader.unload(window);
        settle();
        for (auto keychain = keychains.cbegin(); keychain != keychains.cend(); ++keychain)
            keychainItems.insert(keychain.key(), (*keychain)->items);
        keychains.clear();
        root.reset();
        settle();
    }

    // The application's window over the root, loaded through the test's engine as main does it, once
    // it shows; null, the test failed, when it does not.
    QQuickWindow *openWindow()
    {
        auto *window
            = qobject_cast<QQuickWindow *>(loader.load(QUrl(QStringLiteral("qrc:/Lexo/Features/Shell/AppShell.qml")),
                { { QStringLiteral("shell"), QVariant::fromValue(&root->shell()) } }));
        if (!window) {
            ADD_FAILURE() << "the window did not load";
            return nullptr;
        }
        window->requestActivate();
        if (!waitFor([window] { return window->isExposed(); })) {
            ADD_FAILURE() << "the window never showed";
            return nullptr;
        }
        return window;
    }

    // Starts the root and signs `contact` in once the launch's session is there.
    void startSignedIn(const QString &contact)
    {
        root->start();
        ASSERT_TRUE(waitFor(
            [this] { return AppSurface(*root).account() && AppSurface(*root).account()->hasSession(); }, 10000));
        ASSERT_NO_FATAL_FAILURE(signIn(contact));
    }

    // Goes to a section through its sidebar row, as the user does.
    void goTo(const QString &row, AppSidebar section)
    {
        auto *found = loader.find<QQuickItem>(row);
        ASSERT_TRUE(found) << row.toStdString();
        loader.click(found);
        ASSERT_TRUE(waitFor([&] { return AppSurface(*root).router().selectedSidebar() == section; }));
        settle();
    }

    // Goes to the chat tutor and asks it `question` there, as the user does, until its first answer
    // shows in `window`.
    void askTheTutor(QQuickWindow &window, const QString &question)
    {
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.agent"), AppSidebar::agent));
        loader.click(itemNamed(window.contentItem(), QStringLiteral("chatInput")));
        loader.type(question);
        loader.key(Qt::Key_Return);
        ASSERT_TRUE(waitFor(
            [&window] {
                QQuickItem *answer = itemNamed(window.contentItem(), QStringLiteral("answerText_0"));
                return answer && answer->isVisible();
            },
            10000));
    }

    // Signs the started root's account in with the edition's code login, as the sign-in sheet does
    // it: the SMS code for a phone number in China, the e-mail code elsewhere.
    void signIn(const QString &contact)
    {
        AccountModel &account = *AppSurface(*root).account();
        if (auto *china = qobject_cast<CnAccountViewModel *>(&account)) {
            CnLoginViewModel login(china->otp(), china->auth(), clock);
            login.setPhone(contact);
            login.setAgreedToTerms(true);
            await(login.runSendCode());
            login.setCode(QString::fromLatin1(BackendEmulator::code));
            await(login.runVerify());
            ASSERT_FALSE(login.hasError()) << login.lastError().message.toStdString();
        } else {
            auto *global = qobject_cast<AccountViewModel *>(&account);
            ASSERT_TRUE(global);
            OTPLoginViewModel login(global->otp(), global->auth(), clock);
            login.setMode(OTPLoginViewModel::Mode::login);
            login.setEmail(contact);
            await(login.runSendCode());
            login.setCode(QString::fromLatin1(BackendEmulator::code));
            await(login.runVerify());
            ASSERT_FALSE(login.hasError()) << login.lastErrorState().message.toStdString();
        }
        ASSERT_TRUE(waitFor([&] { return account.isSignedIn(); }, 10000));
    }

    LoopbackServer server;
    BackendEmulator backend { server };
    TempFolder folder;
    // Set before the root is made: pronunciations play the backend's speech on a machine without a
    // sound device (its output fails to start); else the system voice speaks them.
    bool speechWithoutDevice = false;
    // The application's platform over fakes, with the root-owned singletons installed.
    TestPlatform devices { [this](ApiClient &client,
                               const UserDefaults &speechDefaults) -> std::shared_ptr<RemoteTTSServicing> {
        if (!speechWithoutDevice)
            return {};
        auto output = std::make_unique<FakePcmOutput>();
        output->failStart = true;
        return backendSpeech(client, speechDefaults, devices.speechCacheWriter, folder.filePath(QStringLiteral("tts")),
            std::move(output));
    } };
    UserDefaults &defaults = devices.platform.defaults();
    Clock &clock = devices.platform.clock();
    // Set before the root is made: the chat tutor is switched on.
    bool agentEnabled = false;
    // By name, what the keychains of the root before held when it went (a relaunch finds its session),
    // and those of the root now.
    QMap<QString, QMap<QString, QByteArray>> keychainItems;
    QMap<QString, InMemorySecretStore *> keychains;
    std::unique_ptr<LexoMacApp> root;
    QmlLoader loader;
};

} // namespace lexo::test
