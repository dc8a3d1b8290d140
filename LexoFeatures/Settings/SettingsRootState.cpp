/*
 * Backs the settings pages with getters that read the user defaults on each call, so no preference
 * is cached here. Setters write to the defaults and leave the change signal to the observer
 * connection made in the constructor. Three of them then start a detached push to the account,
 * while the others end with the local write. Accent and gender belong to the child pronunciation
 * state, from which this class takes only the summary. The desktop's abilities and the product
 * values are fixed at construction.
 */
#include "LexoFeatures/Settings/SettingsRootState.h"

#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"
#include "LexoServices/account/AudioSettingsSyncing.h"
#include "LexoServices/streams/Detached.h"

#include "domain/settings/ChatBilingualLevel.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QGuiApplication>

#include <utility>

namespace lexo {

// The pronunciation state gets `this` as its parent, so Qt deletes it with this object and the raw
// pointer needs no delete. It is told to limit its accents when the account edition is `cn`.
SettingsRootState::SettingsRootState(UserDefaults &defaults, AudioSettingsSyncing &sync,
    AudioPlaybackServicing &playback, AccountStack accounts, FeedbackViewModel &feedback, HotKeyRegistering &hotKeys,
    FeedbackCenter &toasts, SelectionMode selectionMode, PopupSupport popupSupport, Product product,
    CrashReporter &crashReporter, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_sync(sync)
    , m_crashReporter(crashReporter)
    , m_accounts(accounts)
    , m_feedback(feedback)
    , m_hotKeys(hotKeys)
    , m_toasts(toasts)
    , m_selectionMode(selectionMode)
    , m_popupSupport(popupSupport)
    , m_product(std::move(product))
    , m_pronunciation(new PronunciationSettingsState(
          defaults, sync, playback, accounts.edition() == AccountStack::Edition::cn, crashReporter, this))
{
    connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, this, [this](const QString &key) {
        // All preferences share one signal, so a change to one makes bindings on all of them read
        // again. A new preference needs its key in this list, or its bindings would keep the old
        // value. The two audio keys are here because `pronunciationSummary` is notified by this
        // signal too.
        if (key == LexoSettingsKeys::autoSave || key == LexoSettingsKeys::autoPlayAfterTranslation
            || key == LexoSettingsKeys::selectionPopupEnabled || key == LexoSettingsKeys::audioAccent
            || key == LexoSettingsKeys::audioGender || key == LexoSettingsKeys::chatBilingualLevel
            || key == LexoSettingsKeys::practiceAmbientStyle || key == LexoSettingsKeys::aiConsent)
            Q_EMIT preferencesChanged();
    });
}

SettingsRootState::~SettingsRootState() = default;

bool SettingsRootState::autoSave() const
{
    return m_defaults.boolValue(LexoSettingsKeys::autoSave);
}

bool SettingsRootState::autoPlayAfterTranslation() const
{
    return m_defaults.boolValue(LexoSettingsKeys::autoPlayAfterTranslation);
}

bool SettingsRootState::selectionPopupEnabled() const
{
    // Availability hides the stored value without changing it: a popup stored as on reads off
    // where the desktop cannot run it, and reads on again in a session that can.
    return selectionPopupAvailable() && m_defaults.boolValue(LexoSettingsKeys::selectionPopupEnabled);
}

QString SettingsRootState::selectionPopupSubtitle() const
{
    switch (m_popupSupport) {
    case PopupSupport::available:
        return LexoTexts::string(QStringLiteral("settings.selectionPopupNote"));
    case PopupSupport::wayland:
        return LexoTexts::string(QStringLiteral("settings.selectionPopupWayland"));
    case PopupSupport::unavailable:
        return LexoTexts::string(QStringLiteral("settings.selectionPopupUnavailable"));
    }
    // The switch has no default, so compilers can warn when a new enumerator lacks a case; this
    // line covers values outside the enumeration.
    return {};
}

QString SettingsRootState::selectionStatus() const
{
    switch (m_selectionMode) {
    case SelectionMode::x11Selection:
        return LexoTexts::string(QStringLiteral("settings.selectionX11"));
    case SelectionMode::primarySelection:
        return LexoTexts::string(QStringLiteral("settings.selectionPrimary"));
    case SelectionMode::clipboardOnly:
        return LexoTexts::string(QStringLiteral("settings.selectionClipboardOnly"));
    }
    return {};
}

QString SettingsRootState::chatBilingualLevel() const
{
    const QString stored = m_defaults.string(LexoSettingsKeys::chatBilingualLevel).value_or(QString());
    // Going through the enum and back ensures that the result is a known level: a stored "heavy"
    // reads as "light", though the defaults keep "heavy".
    return rawValue(fromRawValue<ChatBilingualLevel>(stored).value_or(ChatBilingualLevel::light));
}

QString SettingsRootState::ambientStyle() const
{
    return m_defaults.string(LexoSettingsKeys::practiceAmbientStyle).value_or(QStringLiteral("rain"));
}

QString SettingsRootState::backdropStyle() const
{
    const QString stored = ambientStyle();
    // A stored "snow" draws as "rain" here while `ambientStyle` still returns "snow".
    return stored == u"solid" || stored == u"breath" ? stored : QStringLiteral("rain");
}

bool SettingsRootState::aiConsent() const
{
    return m_defaults.boolValue(LexoSettingsKeys::aiConsent);
}

void SettingsRootState::start()
{
    m_accounts.start();
}

void SettingsRootState::setAutoSave(bool value)
{
    // Writes and pushes on each call, without comparing to the stored value first.
    m_defaults.setValue(LexoSettingsKeys::autoSave, value);
    // The stored value stays whatever the account answers.
    (void)detached(m_sync.pushAutoSave(value), m_crashReporter, LexoLog::sync(), QStringLiteral("push autoSave"));
}

// Takes the same path as `setAutoSave`: the local write comes first and does not wait for the
// push.
void SettingsRootState::setAutoPlayAfterTranslation(bool value)
{
    m_defaults.setValue(LexoSettingsKeys::autoPlayAfterTranslation, value);
    (void)detached(m_sync.pushAutoPlayAfterTranslation(value), m_crashReporter, LexoLog::sync(),
        QStringLiteral("push autoPlayAfterTranslation"));
}

void SettingsRootState::setSelectionPopupEnabled(bool value)
{
    // Returning before the write keeps whatever was stored earlier, for example in a session that
    // does offer the popup.
    if (!selectionPopupAvailable())
        return;
    m_defaults.setValue(LexoSettingsKeys::selectionPopupEnabled, value);
}

void SettingsRootState::setChatBilingualLevel(const QString &level)
{
    const std::optional<ChatBilingualLevel> chosen = fromRawValue<ChatBilingualLevel>(level);
    // An unknown level is dropped before both the write and the push, so this setter never stores
    // a text that the getter would have to replace.
    if (!chosen)
        return;
    m_defaults.setValue(LexoSettingsKeys::chatBilingualLevel, level);
    (void)detached(m_sync.pushChatBilingualLevel(*chosen), m_crashReporter, LexoLog::sync(),
        QStringLiteral("push chatBilingualLevel"));
}

void SettingsRootState::setAmbientStyle(const QString &style)
{
    // Stored unchecked and not pushed; `backdropStyle` maps unknown styles when it reads.
    m_defaults.setValue(LexoSettingsKeys::practiceAmbientStyle, style);
}

void SettingsRootState::grantAiConsent()
{
    m_defaults.setValue(LexoSettingsKeys::aiConsent, true);
}

void SettingsRootState::revokeAiConsent()
{
    // Writes false instead of removing the key, and touches no other preference.
    m_defaults.setValue(LexoSettingsKeys::aiConsent, false);
}

void SettingsRootState::shareRecommendation()
{
    // Replaces what the user had on the clipboard. With no mode given, Qt writes the regular
    // clipboard and not the primary selection.
    QGuiApplication::clipboard()->setText(m_product.shareText);
    m_toasts.success(LexoTexts::string(QStringLiteral("settings.recommendCopied")), LexoIcon::check);
}

} // namespace lexo
