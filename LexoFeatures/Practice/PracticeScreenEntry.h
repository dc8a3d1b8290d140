#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace lexo {

class ApiClient;
class AppRouter;
class AudioPlaybackService;
class AVQueueAudioPlayer;
class BootTimeClock;
class Clock;
class FeedbackCenter;
class PracticeSoundNotice;
class KeystrokeSoundService;
class LibraryWords;
class ListeningSettings;
class ListeningViewModel;
class ModelWorkerThread;
class PcmPlaying;
class PracticeArchiveStore;
class PracticeAudioQueueService;
class PracticeDetailWarmService;
class PracticeHost;
class PracticePreferences;
class PracticeProficiencyStore;
class PracticeViewModel;
class PreviewStreaming;
class SpellingProficiencyStore;
class SpellingSettings;
class SpellingViewModel;
class UserDefaults;

// The practice screen's entry: the three drills (typing, dictation, listening) and what only they
// use (their proficiency files, key sounds, toasts, the listening drill's own player and playlist,
// the word-detail warm-up), built when the practice section first shows. Each part is built after
// what it uses, so that it goes first. The drills let go of an account when the library does (at
// every change of user), so the sign-out clean-up has nothing of them to reset.
class PracticeScreenEntry final : public QObject {
    Q_OBJECT

public:
    static constexpr const char *page = "Practice/PracticePage.qml";

    // The references outlive the entry.
    struct Needs {
        // The user's data folder, where the drills keep their files, and the thread that writes them.
        QString dataFolder;
        ModelWorkerThread &fileWriter;
        UserDefaults &defaults;
        Clock &clock;
        // The application-wide library the drills take their groups and words from.
        LibraryWords &library;
        PracticeArchiveStore &practiceArchive;
        // The shared player (the listening drill caches its voices through it).
        AudioPlaybackService &playback;
        // A new sound output each call, opened when it first plays.
        std::function<std::unique_ptr<PcmPlaying>()> soundOutputs;
        PreviewStreaming &preview;
        // The word-detail warm-up client.
        ApiClient &warmUpClient;
        // The host shows the router's drill.
        AppRouter &router;
    };

    explicit PracticeScreenEntry(const Needs &needs, QObject *parent = nullptr);
    ~PracticeScreenEntry() override;

    // The page's required property: the `host` of the three drills.
    [[nodiscard]] QVariantMap pageInputs() const;

private:
    // The typing speeds, saved a second after the last change and at quit.
    std::unique_ptr<PracticeProficiencyStore> m_practiceProficiency;
    std::unique_ptr<KeystrokeSoundService> m_keystrokeSounds;
    std::unique_ptr<FeedbackCenter> m_practiceFeedbackCenter;
    std::unique_ptr<PracticePreferences> m_practicePreferences;
    std::unique_ptr<PracticeViewModel> m_practiceViewModel;
    std::unique_ptr<PracticeDetailWarmService> m_warmUp;
    // The dictation drill's clean days, saved a second after the last change and at quit.
    std::unique_ptr<SpellingProficiencyStore> m_spellingProficiency;
    std::unique_ptr<SpellingSettings> m_spellingSettings;
    std::unique_ptr<FeedbackCenter> m_spellingFeedbackCenter;
    std::unique_ptr<SpellingViewModel> m_spellingViewModel;
    std::unique_ptr<FeedbackCenter> m_listeningFeedbackCenter;
    // Before the player and the view model, which both write through it.
    std::unique_ptr<ListeningSettings> m_listeningSettings;
    // The listening drill's own player (pitch kept at every speed) and its playlist.
    std::unique_ptr<AVQueueAudioPlayer> m_listeningPlayer;
    std::unique_ptr<PracticeAudioQueueService> m_listeningQueue;
    // The sleep timer counts minutes spent in a suspend.
    std::unique_ptr<BootTimeClock> m_bootClock;
    std::unique_ptr<ListeningViewModel> m_listeningViewModel;
    // Over the drills and the preferences above: goes first.
    std::unique_ptr<PracticeHost> m_host;
    std::unique_ptr<PracticeSoundNotice> m_soundNotice;
};

} // namespace lexo
