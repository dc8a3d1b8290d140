#pragma once

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Accounts/AccountStack.h"
#include "LexoFeatures/Accounts/AccountViewModel.h"
#include "LexoFeatures/Accounts/CnAccountViewModel.h"
#include "LexoFeatures/Feedback/FeedbackViewModel.h"
#include "LexoFeatures/Settings/HotKeyRegisteringForeign.h"
#include "LexoFeatures/Settings/PronunciationSettingsState.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class AudioPlaybackServicing;
class AudioSettingsSyncing;
class CrashReporter;
class HotKeyRegistering;
class UserDefaults;

// The settings section's state: the preferences its rows edit (read live from the user defaults, so
// a settings pull redraws them at once), the account model of the edition, the conversation with
// the developers, the desktop-wide shortcuts, and what the about page shows. Auto-save, auto-play
// and the chat tutor's bilingual level are stored first and then pushed to the account; a failed
// push leaves the stored value (the chat level's failure is logged). The background style, the
// selection popup and the AI-data consent stay on this computer.
class SettingsRootState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(bool autoSave READ autoSave NOTIFY preferencesChanged)
    Q_PROPERTY(bool autoPlayAfterTranslation READ autoPlayAfterTranslation NOTIFY preferencesChanged)
    // Shown on: stored on and offered by the desktop.
    Q_PROPERTY(bool selectionPopupEnabled READ selectionPopupEnabled NOTIFY preferencesChanged)
    Q_PROPERTY(bool selectionPopupAvailable READ selectionPopupAvailable CONSTANT)
    Q_PROPERTY(QString selectionPopupSubtitle READ selectionPopupSubtitle CONSTANT)
    // How a selection reaches the translator on this desktop.
    Q_PROPERTY(QString selectionStatus READ selectionStatus CONSTANT)
    Q_PROPERTY(QString pronunciationSummary READ pronunciationSummary NOTIFY preferencesChanged)
    // "off", "light", "balanced" or "immersive"; an absent or unknown value reads "light".
    Q_PROPERTY(QString chatBilingualLevel READ chatBilingualLevel NOTIFY preferencesChanged)
    // The stored background style as stored ("rain" when absent), for the chips.
    Q_PROPERTY(QString ambientStyle READ ambientStyle NOTIFY preferencesChanged)
    // The style the pages draw: "solid", "breath" or "rain" (anything else).
    Q_PROPERTY(QString backdropStyle READ backdropStyle NOTIFY preferencesChanged)
    Q_PROPERTY(bool aiConsent READ aiConsent NOTIFY preferencesChanged)
    Q_PROPERTY(bool agentEnabled READ agentEnabled CONSTANT)
    Q_PROPERTY(bool isChina READ isChina CONSTANT)
    Q_PROPERTY(lexo::AccountViewModel *accountViewModel READ accountViewModel CONSTANT)
    Q_PROPERTY(lexo::CnAccountViewModel *cnAccountViewModel READ cnAccountViewModel CONSTANT)
    Q_PROPERTY(lexo::FeedbackViewModel *feedbackViewModel READ feedbackViewModel CONSTANT)
    Q_PROPERTY(lexo::HotKeyRegistering *hotKeys READ hotKeys CONSTANT)
    Q_PROPERTY(lexo::PronunciationSettingsState *pronunciation READ pronunciation CONSTANT)
    Q_PROPERTY(lexo::FeedbackCenter *toasts READ toasts CONSTANT)
    Q_PROPERTY(QString aiDataDisclosure READ aiDataDisclosure CONSTANT)
    Q_PROPERTY(QUrl termsURL READ termsURL CONSTANT)
    Q_PROPERTY(QUrl privacyURL READ privacyURL CONSTANT)
    Q_PROPERTY(QString icpBeian READ icpBeian CONSTANT)
    Q_PROPERTY(QUrl icpFilingURL READ icpFilingURL CONSTANT)
    Q_PROPERTY(QString aiFilingName READ aiFilingName CONSTANT)
    Q_PROPERTY(QString aiFilingNumber READ aiFilingNumber CONSTANT)
    Q_PROPERTY(QUrl aiFilingRegistryURL READ aiFilingRegistryURL CONSTANT)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)

public:
    // How this desktop lets the application read a selection.
    enum class SelectionMode { x11Selection, primarySelection, clipboardOnly };
    // Where the desktop session runs the selection popup.
    enum class PopupSupport { available, wayland, unavailable };

    // What the about and consent pages and the recommendation show: the configuration's values.
    struct Product {
        QString aiDataDisclosure;
        QUrl termsURL;
        QUrl privacyURL;
        // Empty: no ICP filing text configured.
        QString icpBeian;
        QUrl icpFilingURL;
        QString aiFilingName;
        QString aiFilingNumber;
        QUrl aiFilingRegistryURL;
        QString appVersion;
        QString shareText;
        bool agentEnabled = false;
    };

    // Everything given outlives the state.
    SettingsRootState(UserDefaults &defaults, AudioSettingsSyncing &sync, AudioPlaybackServicing &playback,
        AccountStack accounts, FeedbackViewModel &feedback, HotKeyRegistering &hotKeys, FeedbackCenter &toasts,
        SelectionMode selectionMode, PopupSupport popupSupport, Product product, CrashReporter &crashReporter,
        QObject *parent = nullptr);
    ~SettingsRootState() override;

    [[nodiscard]] bool autoSave() const;
    [[nodiscard]] bool autoPlayAfterTranslation() const;
    [[nodiscard]] bool selectionPopupEnabled() const;
    [[nodiscard]] bool selectionPopupAvailable() const { return m_popupSupport == PopupSupport::available; }
    [[nodiscard]] QString selectionPopupSubtitle() const;
    [[nodiscard]] QString selectionStatus() const;
    [[nodiscard]] QString pronunciationSummary() const { return m_pronunciation->summary(); }
    [[nodiscard]] QString chatBilingualLevel() const;
    [[nodiscard]] QString ambientStyle() const;
    [[nodiscard]] QString backdropStyle() const;
    [[nodiscard]] bool aiConsent() const;
    [[nodiscard]] bool agentEnabled() const { return m_product.agentEnabled; }
    [[nodiscard]] bool isChina() const { return m_accounts.edition() == AccountStack::Edition::cn; }
    [[nodiscard]] AccountViewModel *accountViewModel() const { return m_accounts.intl(); }
    [[nodiscard]] CnAccountViewModel *cnAccountViewModel() const { return m_accounts.cn(); }
    [[nodiscard]] FeedbackViewModel *feedbackViewModel() const { return &m_feedback; }
    [[nodiscard]] HotKeyRegistering *hotKeys() const { return &m_hotKeys; }
    [[nodiscard]] PronunciationSettingsState *pronunciation() const { return m_pronunciation; }
    [[nodiscard]] FeedbackCenter *toasts() const { return &m_toasts; }
    [[nodiscard]] const QString &aiDataDisclosure() const { return m_product.aiDataDisclosure; }
    [[nodiscard]] const QUrl &termsURL() const { return m_product.termsURL; }
    [[nodiscard]] const QUrl &privacyURL() const { return m_product.privacyURL; }
    [[nodiscard]] const QString &icpBeian() const { return m_product.icpBeian; }
    [[nodiscard]] const QUrl &icpFilingURL() const { return m_product.icpFilingURL; }
    [[nodiscard]] const QString &aiFilingName() const { return m_product.aiFilingName; }
    [[nodiscard]] const QString &aiFilingNumber() const { return m_product.aiFilingNumber; }
    [[nodiscard]] const QUrl &aiFilingRegistryURL() const { return m_product.aiFilingRegistryURL; }
    [[nodiscard]] const QString &appVersion() const { return m_product.appVersion; }

    // The settings screen came on screen: the account model follows its identity service.
    Q_INVOKABLE void start();
    Q_INVOKABLE void setAutoSave(bool value);
    Q_INVOKABLE void setAutoPlayAfterTranslation(bool value);
    Q_INVOKABLE void setSelectionPopupEnabled(bool value);
    Q_INVOKABLE void setChatBilingualLevel(const QString &level);
    Q_INVOKABLE void setAmbientStyle(const QString &style);
    // Granting stores at once; withdrawing is the page's confirmed `revokeAiConsent`.
    Q_INVOKABLE void grantAiConsent();
    Q_INVOKABLE void revokeAiConsent();
    // Copies the recommendation text and says so.
    Q_INVOKABLE void shareRecommendation();

Q_SIGNALS:
    void preferencesChanged();

private:
    UserDefaults &m_defaults;
    AudioSettingsSyncing &m_sync;
    CrashReporter &m_crashReporter;
    AccountStack m_accounts;
    FeedbackViewModel &m_feedback;
    HotKeyRegistering &m_hotKeys;
    FeedbackCenter &m_toasts;
    SelectionMode m_selectionMode;
    PopupSupport m_popupSupport;
    Product m_product;
    PronunciationSettingsState *m_pronunciation;
};

} // namespace lexo
