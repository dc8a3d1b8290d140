#pragma once

#include "LexoPlatform/desktop/DesktopCapabilities.h"

#include <QObject>
#include <QVariantMap>

#include <memory>

namespace lexo {

class AccountStack;
class AppRouter;
class AudioPlaybackServicing;
class AudioSettingsSyncing;
class CrashReporter;
class FeedbackCenter;
class FeedbackViewModel;
class HotKeyRegistering;
class LexoConfig;
class SettingsRootState;
class ShellWindowController;
class UserDefaults;

// The settings screen's entry: the settings pages' state (with what this desktop offers for the
// selection shortcut and popup, and the product's links and filings) over their toasts, built when
// the settings section first shows. The settings module comes after the shell in the module order (it
// shows the floating translator's hot-key recorder), so its page (SettingsStack) takes the settings
// state, the router and the shell and loads the root page and each pushed page by URL.
class SettingsScreenEntry final : public QObject {
    Q_OBJECT

public:
    static constexpr const char *page = "Settings/SettingsStack.qml";

    // The references outlive the entry.
    struct Needs {
        // The deployment's settings: the product's links and filings, the version.
        const LexoConfig &config;
        DesktopCapabilities desktop;
        UserDefaults &defaults;
        AudioSettingsSyncing &audioSettingsSync;
        AudioPlaybackServicing &playback;
        const AccountStack &accounts;
        FeedbackViewModel &feedback;
        HotKeyRegistering &hotKeys;
        // The pages' toasts, which the application posts to as well.
        FeedbackCenter &toasts;
        CrashReporter &crashReporter;
        // The page follows the router's settings path and reads the window's services and style.
        AppRouter &router;
        ShellWindowController &shell;
    };

    explicit SettingsScreenEntry(const Needs &needs, QObject *parent = nullptr);
    ~SettingsScreenEntry() override;

    // The page's required properties: `state`, `router` and `shell`.
    [[nodiscard]] QVariantMap pageInputs() const;

private:
    AppRouter &m_router;
    ShellWindowController &m_shell;
    std::unique_ptr<SettingsRootState> m_state;
};

} // namespace lexo
