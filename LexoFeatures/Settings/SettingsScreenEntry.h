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
class Clock;
class CrashReporter;
class FeedbackCenter;
class FeedbackViewModel;
class HotKeyRegistering;
class LexoConfig;
class SettingsRootState;
class ShellWindowController;
class UserDefaults;

// The settings screen's entry: the settings pages' state (with what this desktop offers for the
// selection shortcut and popup, and the product's links and filings) and its toasts, built when the
// settings section first shows.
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
        CrashReporter &crashReporter;
        Clock &clock;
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
    std::unique_ptr<FeedbackCenter> m_toasts;
    std::unique_ptr<SettingsRootState> m_state;
};

} // namespace lexo
