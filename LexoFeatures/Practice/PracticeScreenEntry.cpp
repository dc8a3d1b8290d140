/*
 * Builds the practice section's objects in one constructor and offers them to the page through a
 * single host. What a drill uses comes first, then the view model that works over it; the host and
 * the sound notice follow once all three drills exist. Shared services arrive through `needs` and
 * are only referred to, while what is made here is owned by the entry's members. Changes still
 * waiting in the two proficiency stores are written by their flush when the application quits.
 */
#include "LexoFeatures/Practice/PracticeScreenEntry.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Groups/LibraryWords.h"
#include "LexoFeatures/Practice/PracticeHost.h"
#include "LexoFeatures/Practice/PracticePreferences.h"
#include "LexoFeatures/Practice/PracticeSoundNotice.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/listening/ListeningSettings.h"
#include "LexoFeatures/Practice/listening/ListeningViewModel.h"
#include "LexoFeatures/Practice/spelling/SpellingProficiencyStore.h"
#include "LexoFeatures/Practice/spelling/SpellingSettings.h"
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"
#include "LexoFeatures/Practice/typing/PracticeProficiencyStore.h"
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoPlatform/BootTimeClock.h"
#include "LexoPlatform/PcmPlaying.h"
#include "LexoPlatform/StretchingMediaPlayer.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/account/PracticeDetailWarmService.h"
#include "LexoServices/audio/AVQueueAudioPlayer.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/audio/KeystrokeSoundService.h"
#include "LexoServices/audio/ListeningVoices.h"
#include "LexoServices/audio/PracticeAudioQueueService.h"

#include <QCoreApplication>

namespace lexo {

namespace {

// The typing drill's lines re-wrap this long after the last width change.
constexpr qint64 typingReflowDebounceMs = 250;
// The proficiency files are saved this long after the last change (and at quit).
constexpr qint64 proficiencySaveDelayMs = 1000;

} // namespace

PracticeScreenEntry::PracticeScreenEntry(const Needs &needs, QObject *parent)
    : QObject(parent)
{
    m_practiceProficiency
        = std::make_unique<PracticeProficiencyStore>(PracticeProficiencyStore::defaultFilePath(needs.dataFolder),
            proficiencySaveDelayMs, needs.clock, needs.fileWriter);
    // A change made less than a second before quitting is still waiting for its delayed save, so
    // the quit signal forces it out. The store is the receiver, which makes Qt drop the connection
    // when the store is destroyed.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_practiceProficiency.get(),
        &PracticeProficiencyStore::flush);
    // The key sounds' players open the audio output only when a sound first plays.
    m_keystrokeSounds = std::make_unique<KeystrokeSoundService>(needs.soundOutputs);
    m_practiceFeedbackCenter = std::make_unique<FeedbackCenter>(needs.clock);
    m_practicePreferences = std::make_unique<PracticePreferences>(needs.defaults);
    // Gets plain pointers and references to the store, key sounds and toasts made above, so those
    // must exist by now and outlive it.
    m_practiceViewModel = std::make_unique<PracticeViewModel>(needs.library, needs.practiceArchive,
        m_practiceProficiency.get(), needs.defaults, *m_keystrokeSounds, needs.playback, &needs.preview, needs.clock,
        typingReflowDebounceMs, m_practiceFeedbackCenter.get());
    m_warmUp = std::make_unique<PracticeDetailWarmService>(needs.warmUpClient);
    // The dictation drill.
    m_spellingProficiency
        = std::make_unique<SpellingProficiencyStore>(SpellingProficiencyStore::defaultFilePath(needs.dataFolder),
            proficiencySaveDelayMs, needs.clock, needs.fileWriter);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_spellingProficiency.get(),
        &SpellingProficiencyStore::flush);
    m_spellingSettings = std::make_unique<SpellingSettings>(needs.defaults);
    m_spellingFeedbackCenter = std::make_unique<FeedbackCenter>(needs.clock);
    m_spellingViewModel = std::make_unique<SpellingViewModel>(needs.library, needs.practiceArchive,
        *m_spellingProficiency, needs.defaults, *m_spellingSettings, &needs.preview, m_warmUp.get(), needs.playback,
        needs.clock, m_spellingFeedbackCenter.get());
    // The listening drill over its own player and playlist.
    m_listeningFeedbackCenter = std::make_unique<FeedbackCenter>(needs.clock);
    m_listeningSettings = std::make_unique<ListeningSettings>(needs.defaults);
    // The callbacks below run long after this constructor returns, when `needs` itself may be
    // gone. They therefore capture the services it refers to, not `needs`.
    AudioPlaybackService &playback = needs.playback;
    UserDefaults &defaults = needs.defaults;
    // A round is only listened to: its stream holds more ahead, so the server wakes less often.
    std::unique_ptr<PcmPlaying> roundOutput = needs.soundOutputs();
    // Set while the output is still in hand: the next statement moves it into the player and
    // leaves this pointer null.
    roundOutput->setBufferLength(PcmPlaying::listeningBufferLength);
    // Ownership is nested: the queue player owns the stretching player, which owns the output.
    m_listeningPlayer
        = std::make_unique<AVQueueAudioPlayer>(std::make_unique<StretchingMediaPlayer>(std::move(roundOutput)));
    // Clips are fetched and evicted through the shared playback service's cache but sound through
    // the drill's own player. The voice ids are read from the defaults whenever the queue asks, so
    // a new choice of voice needs no rebuilding here. The last callback holds a raw pointer to the
    // listening settings, which are declared before the queue and so are destroyed after it.
    m_listeningQueue = std::make_unique<PracticeAudioQueueService>(
        *m_listeningPlayer,
        [&playback](QString text, QString voice) { return playback.ensureCached(std::move(text), std::move(voice)); },
        [&playback](const QString &text, const QString &voice) { playback.evictCache(text, voice); },
        [&defaults] { return ListeningVoices::englishVoiceId(defaults); },
        [&defaults] { return ListeningVoices::chineseVoiceId(defaults); }, needs.clock,
        [settings = m_listeningSettings.get()](const QString &unitId) { settings->setLastUnitId(unitId); });
    m_bootClock = std::make_unique<BootTimeClock>();
    m_listeningViewModel
        = std::make_unique<ListeningViewModel>(needs.library, *m_listeningQueue, needs.practiceArchive, needs.defaults,
            *m_listeningSettings, needs.playback, &needs.preview, m_listeningFeedbackCenter.get(), *m_bootClock);
    m_host = std::make_unique<PracticeHost>(
        PracticeHost::Drills { *m_practiceViewModel, *m_spellingViewModel, *m_listeningViewModel },
        *m_practicePreferences, needs.router, needs.clock);
    m_soundNotice = std::make_unique<PracticeSoundNotice>(needs.playback, needs.router,
        PracticeSoundNotice::Toasts {
            *m_practiceFeedbackCenter, *m_spellingFeedbackCenter, *m_listeningFeedbackCenter });
    // The key sounds have outputs of their own, apart from the shared playback the notice connects
    // to by itself, so their failures are passed on here.
    connect(
        m_keystrokeSounds.get(), &KeystrokeSoundService::outputFailed, m_soundNotice.get(), &PracticeSoundNotice::tell);
}

// Defined here because the header only forward-declares the members' classes, and `unique_ptr`
// needs the complete types to delete them.
PracticeScreenEntry::~PracticeScreenEntry() = default;

QVariantMap PracticeScreenEntry::pageInputs() const
{
    // Passed as a plain `QObject *`: the entry keeps ownership, so the page may use the host only
    // while the entry lives.
    return { { QStringLiteral("host"), QVariant::fromValue<QObject *>(m_host.get()) } };
}

} // namespace lexo
