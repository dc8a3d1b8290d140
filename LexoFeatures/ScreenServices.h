#pragma once

#include "LexoPlatform/desktop/DesktopCapabilities.h"

#include <QString>

#include <functional>
#include <memory>

namespace lexo {

class AccountStack;
class ApiClient;
class AppRouter;
class AudioPlaybackService;
class AudioSettingsSyncing;
class AuthHeaderInjecting;
class CaptureView;
class Clock;
class ConnectivityWatching;
class CrashReporter;
class FeedbackCenter;
class FeedbackViewModel;
class HotKeyRegistering;
class LexoConfig;
class LibraryApiClienting;
class LibraryViewModel;
class MobileCapturing;
class PcmPlaying;
class PracticeArchiveStore;
class PreviewStreaming;
class ShellWindowController;
class TagSystemsSheets;
class TranslationStreaming;
class UserDefaults;
class VoiceCapturing;

// What the composition root shares with every screen's entry (the object of a feature that builds
// what only its screen uses and names its page's inputs). The root fills it once its services exist
// and keeps it while its screens live; an entry takes what it uses, by constructor, when its screen
// first shows. It names its types by declaration only, so every feature folder may include it; each
// entry includes the headers of what it takes. Roles where the service has one.
struct ScreenServices {
    // The deployment's settings: the backend's address, the edition, the product's links.
    const LexoConfig &config;
    // The user's data folder, where the drills keep their files.
    QString dataFolder;
    UserDefaults &defaults;
    Clock &clock;
    CrashReporter &crashReporter;
    DesktopCapabilities desktop;
    // The shared player (the listening drill caches its voices through it).
    AudioPlaybackService &playback;
    // A new sound output each call, opened when it first plays.
    std::function<std::unique_ptr<PcmPlaying>()> soundOutputs;
    // What a screen's own API clients carry, and the session they watch.
    AuthHeaderInjecting &headers;
    ConnectivityWatching *connectivity = nullptr;
    PreviewStreaming &preview;
    // The word-detail warm-up client, built when first asked for.
    std::function<ApiClient &()> warmUpClient;
    TranslationStreaming &translation;
    MobileCapturing &mobileCapture;
    LibraryApiClienting &libraryApi;
    VoiceCapturing &voiceCapture;
    AudioSettingsSyncing &audioSettingsSync;
    HotKeyRegistering &hotKeys;
    // The application-wide library model and the library screen's toasts.
    LibraryViewModel &library;
    FeedbackCenter &libraryToasts;
    // The main window's translate screen, built at start: it hears every finished turn, the floating
    // translator's too.
    CaptureView &captureView;
    TagSystemsSheets &tagSheets;
    PracticeArchiveStore &practiceArchive;
    const AccountStack &accounts;
    FeedbackViewModel &feedback;
    AppRouter &router;
    ShellWindowController &shell;
};

} // namespace lexo
