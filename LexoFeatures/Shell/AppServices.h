#pragma once

#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/AppSidebar.h"

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

namespace lexo {

class AccountProfile;
class AccountViewModel;
class AppScreen;
class AudioPlaybackServicing;
class CnAccountViewModel;
class FeedbackViewModel;
class LexoUpdater;
class SyncEngining;
class SyncStatusBarViewModel;
class BackendReachability;

// What the main window takes from the composition root, published once the services are built: the
// screens the root registered (each brings its page and what the page is given) and the window's own
// parts around them (the account row, the sync status, the update check). Nothing here changes after
// it is made. The root fills every part; a test fills the parts its window reads.
class AppServices final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(lexo::FeedbackViewModel *feedbackViewModel READ feedbackViewModel CONSTANT)
    // The account model of the edition: exactly one of the two is set.
    Q_PROPERTY(lexo::AccountViewModel *accountViewModel READ accountViewModel CONSTANT)
    Q_PROPERTY(lexo::CnAccountViewModel *cnAccountViewModel READ cnAccountViewModel CONSTANT)
    Q_PROPERTY(lexo::AccountProfile *accountProfile READ accountProfile CONSTANT)
    Q_PROPERTY(lexo::LexoUpdater *updater READ updater CONSTANT)
    Q_MOC_INCLUDE("LexoFeatures/Accounts/AccountProfile.h")
    Q_MOC_INCLUDE("LexoFeatures/Accounts/AccountViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/Accounts/CnAccountViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/Feedback/FeedbackViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/Shell/AppScreen.h")
    Q_MOC_INCLUDE("LexoFeatures/Shell/SyncStatusBarViewModel.h")
    Q_MOC_INCLUDE("LexoServices/updates/LexoUpdater.h")

public:
    struct Parts {
        FeedbackViewModel *feedbackViewModel = nullptr;
        AccountViewModel *accountViewModel = nullptr;
        CnAccountViewModel *cnAccountViewModel = nullptr;
        AccountProfile *accountProfile = nullptr;
        LexoUpdater *updater = nullptr;
        // What the sync status and the pages' speak action use.
        AudioPlaybackServicing *playback = nullptr;
        SyncEngining *syncEngine = nullptr;
        // The screens the root registered, at most one per section.
        QList<AppScreen *> screens;
        // Whether the backend is out of reach: the sync status then claims nothing of translation.
        BackendReachability *backendReachability = nullptr;
    };

    explicit AppServices(Parts parts, QObject *parent = nullptr);
    ~AppServices() override;

    [[nodiscard]] FeedbackViewModel *feedbackViewModel() const { return m_parts.feedbackViewModel; }
    [[nodiscard]] AccountViewModel *accountViewModel() const { return m_parts.accountViewModel; }
    [[nodiscard]] CnAccountViewModel *cnAccountViewModel() const { return m_parts.cnAccountViewModel; }
    [[nodiscard]] AccountProfile *accountProfile() const { return m_parts.accountProfile; }
    [[nodiscard]] LexoUpdater *updater() const { return m_parts.updater; }

    // A new sync-status model for one window content, owned by it.
    Q_INVOKABLE lexo::SyncStatusBarViewModel *makeSyncStatusBarViewModel(QObject *owner) const;
    // Speaks a text with the user's voice settings, stopping what plays.
    Q_INVOKABLE void speak(const QString &text) const;
    // The screen registered for a sidebar section, else null.
    [[nodiscard]] AppScreen *screen(AppSidebar section) const;
    Q_INVOKABLE lexo::AppScreen *screen(lexo::AppRouter::Section section) const { return screen(AppSidebar(section)); }

private:
    Parts m_parts;
};

} // namespace lexo
