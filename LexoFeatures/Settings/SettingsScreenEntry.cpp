/*
 * Gathers what the settings page needs: it turns the desktop's capabilities and the configuration
 * into plain values, builds the settings state from them once, and hands that state to the page
 * with the router and the shell. The capabilities are read only during construction, so a later
 * change in them does not reach the state.
 */
#include "LexoFeatures/Settings/SettingsScreenEntry.h"

#include "LexoFeatures/Settings/SettingsRootState.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "LexoPlatform/desktop/DesktopCapabilities.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/config/LexoConfig.h"
#include "LexoServices/config/LexoLinks.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lexo {

namespace {

using State = SettingsRootState;

State::Product settingsProduct(const LexoConfig &config)
{
    const LexoLinks links(config);
    const LexoLinks::AiModelFiling filing = links.aiModelFiling();
    // Filled by position, so the order must match the fields of `Product`. Many neighbours share a
    // type, and two swapped links would still compile.
    return { links.aiDataDisclosure(), links.termsURL(), links.privacyURL(), config.icpBeian().value_or(QString()),
        links.icpFilingURL(), filing.modelName, filing.filingNumber, filing.registryURL, config.appVersion(),
        links.shareText(), config.agentEnabled() };
}

State::SelectionMode selectionMode(const DesktopCapabilities &desktop)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // X11 is tested first because its clipboard supports selection too, and would otherwise be
    // reported as `primarySelection`.
    return desktop.isX11()                            ? State::SelectionMode::x11Selection
        : clipboard && clipboard->supportsSelection() ? State::SelectionMode::primarySelection
                                                      : State::SelectionMode::clipboardOnly;
}

State::PopupSupport popupSupport(const DesktopCapabilities &desktop)
{
    // A session that is neither X11 nor Wayland ends up as `unavailable`.
    return desktop.isX11()                                         ? State::PopupSupport::available
        : desktop.session == DesktopCapabilities::Session::wayland ? State::PopupSupport::wayland
                                                                   : State::PopupSupport::unavailable;
}

} // namespace

// The state is given no QObject parent, as the `unique_ptr` owns it.
SettingsScreenEntry::SettingsScreenEntry(const Needs &needs, QObject *parent)
    : QObject(parent)
    , m_router(needs.router)
    , m_shell(needs.shell)
    , m_state(std::make_unique<SettingsRootState>(needs.defaults, needs.audioSettingsSync, needs.playback,
          needs.accounts, needs.feedback, needs.hotKeys, needs.toasts, selectionMode(needs.desktop),
          popupSupport(needs.desktop), settingsProduct(needs.config), needs.crashReporter))
{
}

// Defined here, where `SettingsRootState` is complete: the header only declares it, and
// `unique_ptr` needs the full type to delete it.
SettingsScreenEntry::~SettingsScreenEntry() = default;

QVariantMap SettingsScreenEntry::pageInputs() const
{
    // The map holds plain pointers and owns nothing, so the page must not use `state` after this
    // entry is gone.
    return { { QStringLiteral("state"), QVariant::fromValue<QObject *>(m_state.get()) },
        { QStringLiteral("router"), QVariant::fromValue<QObject *>(&m_router) },
        { QStringLiteral("shell"), QVariant::fromValue<QObject *>(&m_shell) } };
}

} // namespace lexo
