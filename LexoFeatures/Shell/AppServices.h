#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <functional>

#include <QtQml/qqmlregistration.h>

namespace lexo {

class AccountProfile;
class AccountViewModel;
class AppScreen;
class AudioPlaybackServicing;
class CaptureView;
class CnAccountViewModel;
class FeedbackViewModel;
class LexoUpdater;
class LibrarySharing;
class LibraryViewModel;
class ListeningViewModel;
class PracticePreferences;
class PracticeViewModel;
class SpellingViewModel;
class SyncEngining;
class SyncStatusBarViewModel;
class TagSystemsServicing;
class TagSystemsSheetState;
class UserDefaults;

// Everything the main window's screens take from the composition root, published once the services
// are built. Each screen takes the parts it needs as required properties; nothing here changes after
// it is made. The root fills every part; a test fills the parts its screen reads. A part no first
// screen needs (the drills) is built the first time it is read; a screen registered as an
// `AppScreen` brings its own view model, built when its page first shows.
class AppServices final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(lexo::LibraryViewModel *libraryViewModel READ libraryViewModel CONSTANT)
    // The library model as the sharing sheets use it.
    Q_PROPERTY(lexo::LibrarySharing *librarySharing READ librarySharing CONSTANT)
    Q_PROPERTY(lexo::CaptureView *captureView READ captureView CONSTANT)
    Q_PROPERTY(lexo::PracticeViewModel *practiceViewModel READ practiceViewModel CONSTANT)
    Q_PROPERTY(lexo::SpellingViewModel *spellingViewModel READ spellingViewModel CONSTANT)
    Q_PROPERTY(lexo::ListeningViewModel *listeningViewModel READ listeningViewModel CONSTANT)
    Q_PROPERTY(lexo::PracticePreferences *practicePreferences READ practicePreferences CONSTANT)
    Q_PROPERTY(lexo::FeedbackViewModel *feedbackViewModel READ feedbackViewModel CONSTANT)
    // The account model of the edition: exactly one of the two is set.
    Q_PROPERTY(lexo::AccountViewModel *accountViewModel READ accountViewModel CONSTANT)
    Q_PROPERTY(lexo::CnAccountViewModel *cnAccountViewModel READ cnAccountViewModel CONSTANT)
    Q_PROPERTY(lexo::AccountProfile *accountProfile READ accountProfile CONSTANT)
    Q_PROPERTY(lexo::LexoUpdater *updater READ updater CONSTANT)
    // The settings section's state and the folder of its pages (the settings feature sits above the
    // shell, so the shell knows neither its types nor its files).
    Q_PROPERTY(QObject *settings READ settings CONSTANT)
    Q_PROPERTY(QString settingsPages READ settingsPagesText CONSTANT)
    Q_MOC_INCLUDE("LexoFeatures/Accounts/AccountProfile.h")
    Q_MOC_INCLUDE("LexoFeatures/Accounts/AccountViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/Accounts/CnAccountViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/Capture/CaptureView.h")
    Q_MOC_INCLUDE("LexoFeatures/Feedback/FeedbackViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/Library/LibraryViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/Practice/ListeningViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/Practice/PracticePreferences.h")
    Q_MOC_INCLUDE("LexoFeatures/Practice/PracticeViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/Practice/SpellingViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/Sharing/LibrarySharing.h")
    Q_MOC_INCLUDE("LexoFeatures/Shell/AppScreen.h")
    Q_MOC_INCLUDE("LexoFeatures/Shell/SyncStatusBarViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/WordDetail/TagSystemsSheetState.h")
    Q_MOC_INCLUDE("LexoServices/updates/LexoUpdater.h")

public:
    // A part built the first time it is read (the same object on every later read).
    template <typename T> using Built = std::function<T *()>;

    struct Parts {
        LibraryViewModel *libraryViewModel = nullptr;
        LibrarySharing *librarySharing = nullptr;
        CaptureView *captureView = nullptr;
        Built<PracticeViewModel> practiceViewModel;
        Built<SpellingViewModel> spellingViewModel;
        Built<ListeningViewModel> listeningViewModel;
        Built<PracticePreferences> practicePreferences;
        FeedbackViewModel *feedbackViewModel = nullptr;
        AccountViewModel *accountViewModel = nullptr;
        CnAccountViewModel *cnAccountViewModel = nullptr;
        AccountProfile *accountProfile = nullptr;
        LexoUpdater *updater = nullptr;
        QObject *settings = nullptr;
        QUrl settingsPages;
        // What the objects made for QML and the speak action use.
        AudioPlaybackServicing *playback = nullptr;
        TagSystemsServicing *tagSystems = nullptr;
        SyncEngining *syncEngine = nullptr;
        UserDefaults *defaults = nullptr;
        // The screens the root registered, at most one per section.
        QList<AppScreen *> screens;
    };

    explicit AppServices(Parts parts, QObject *parent = nullptr);
    ~AppServices() override;

    [[nodiscard]] LibraryViewModel *libraryViewModel() const { return m_parts.libraryViewModel; }
    [[nodiscard]] LibrarySharing *librarySharing() const { return m_parts.librarySharing; }
    [[nodiscard]] CaptureView *captureView() const { return m_parts.captureView; }
    [[nodiscard]] PracticeViewModel *practiceViewModel() const { return read(m_parts.practiceViewModel); }
    [[nodiscard]] SpellingViewModel *spellingViewModel() const { return read(m_parts.spellingViewModel); }
    [[nodiscard]] ListeningViewModel *listeningViewModel() const { return read(m_parts.listeningViewModel); }
    [[nodiscard]] PracticePreferences *practicePreferences() const { return read(m_parts.practicePreferences); }
    [[nodiscard]] FeedbackViewModel *feedbackViewModel() const { return m_parts.feedbackViewModel; }
    [[nodiscard]] AccountViewModel *accountViewModel() const { return m_parts.accountViewModel; }
    [[nodiscard]] CnAccountViewModel *cnAccountViewModel() const { return m_parts.cnAccountViewModel; }
    [[nodiscard]] AccountProfile *accountProfile() const { return m_parts.accountProfile; }
    [[nodiscard]] LexoUpdater *updater() const { return m_parts.updater; }
    [[nodiscard]] QObject *settings() const { return m_parts.settings; }
    [[nodiscard]] QString settingsPagesText() const { return m_parts.settingsPages.toString(); }

    // A tag-systems sheet state for one word, owned by `owner`: `tags` are the word's lexicon tags
    // as JSON objects (one without a list key is left out), `contentType` "word", "phrase" or
    // "sentence" (anything else: none).
    Q_INVOKABLE lexo::TagSystemsSheetState *makeTagSystemsSheetState(
        const QVariantList &tags, const QString &contentType, QObject *owner) const;
    // A new sync-status model for one window content, owned by it.
    Q_INVOKABLE lexo::SyncStatusBarViewModel *makeSyncStatusBarViewModel(QObject *owner) const;
    // Speaks a text with the user's voice settings, stopping what plays.
    Q_INVOKABLE void speak(const QString &text) const;
    // The screen registered for a sidebar section ("agent"), else null.
    Q_INVOKABLE lexo::AppScreen *screen(const QString &section) const;

private:
    template <typename T> static T *read(const Built<T> &part) { return part ? part() : nullptr; }

    Parts m_parts;
};

} // namespace lexo
