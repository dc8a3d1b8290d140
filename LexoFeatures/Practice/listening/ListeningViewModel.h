#pragma once

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Library/LibraryWordItem.h"
#include "LexoFeatures/Practice/drills/DrillSession.h"
#include "LexoFeatures/Practice/drills/PracticeDetailFollower.h"
#include "LexoFeatures/Practice/listening/ListeningConfig.h"
#include "LexoFeatures/Practice/listening/ListeningSettings.h"
#include "LexoFeatures/Practice/listening/ListeningWordListModel.h"
#include "LexoFeatures/WordDetail/WordDetailViewModel.h"
#include "LexoPlatform/AudioError.h"
#include "LexoServices/account/SignOutResetting.h"
#include "LexoServices/streams/DelaySlot.h"
#include "LexoServices/streams/IntentSlot.h"
#include "domain/core/RawEnum.h"
#include "domain/library/LibraryWordResponse.h"
#include "domain/listening/PlayerPhase.h"
#include "domain/listening/PracticeAudioUnit.h"
#include "domain/listening/PracticeConfig.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class AudioPlaybackServicing;
class Clock;
class LibraryWords;
class PracticeArchiveStore;
class PracticeAudioQueueService;
class PreviewStreaming;
class UserDefaults;

// The listening drill: picks the library group to listen to (the last one started in any drill, else
// the inbox, else the first), takes its words from the library, leaves out the mastered ones and loads
// the rest paused into the playlist player at the remembered word. Keeps the player in step with
// later changes of the library and of the mastered set, follows the playing word with its detail,
// marks words mastered with an undo toast, stores the drill settings and runs the sleep timer.
//
// Group starts run through the session: a start superseded by a newer one (or by a reload) stops at
// its next await, so an older group never lands after a newer one. Derived properties notify only when
// their value changes, whichever source (player, mastered set, library) moved them. Its parts: the
// stored settings (`ListeningSettings`, given), the word order and playlist (`ListeningWordOrder`) and the
// word details (`PracticeDetailFollower`); the sleep timer is one slot on the clock.
class ListeningViewModel final : public QObject, public SignOutResetting {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    // The groups, the selected one and where the drill stands.
    Q_PROPERTY(lexo::DrillSession *session READ session CONSTANT)
    Q_PROPERTY(lexo::ListeningWordListModel *words READ wordList CONSTANT)
    Q_PROPERTY(int wordCount READ wordCount NOTIFY wordsChanged)
    Q_PROPERTY(int masteredCount READ masteredCount NOTIFY masteredCountChanged)
    // The settings in force; the toolbar reads its loop mode and shuffle switch from them.
    Q_PROPERTY(lexo::ListeningConfig config READ configValue NOTIFY configChanged)
    // Minutes of the running sleep timer; 0 when none runs.
    Q_PROPERTY(int sleepTimerMinutes READ sleepTimerMinutesValue NOTIFY sleepTimerMinutesChanged)
    Q_PROPERTY(lexo::WordDetailViewModel *currentDetail READ currentDetail NOTIFY currentDetailChanged)
    Q_PROPERTY(lexo::FeedbackCenter *feedbackCenter READ feedbackCenter CONSTANT)
    // The player's state: "" when no word is current.
    Q_PROPERTY(QString currentUnitId READ currentUnitIdText NOTIFY currentUnitIdChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(qint64 currentIndex READ currentIndex NOTIFY currentIndexChanged)
    // loadingData while preparing, else the player's phase: preparingAudio, ready, empty or error.
    Q_PROPERTY(Phase displayPhase READ displayPhaseCase NOTIFY displayPhaseChanged)
    // The playing word; the default value (not `isValid`) when it names no word of the group.
    Q_PROPERTY(lexo::LibraryWordItem currentWord READ currentWordValue NOTIFY currentWordChanged)
    Q_PROPERTY(bool canShowItemsList READ canShowItemsList NOTIFY canShowItemsListChanged)

public:
    // The player's phase as QML reads it by name (`ListeningViewModel.Phase.ready`).
    enum class Phase { loadingData, preparingAudio, ready, empty, error };
    Q_ENUM(Phase)

    [[nodiscard]] static QString masteredToast();
    [[nodiscard]] static QString outputToast(AudioError::Kind reason);

    // `preview` and `feedbackCenter` may be null (no detail following, no toasts). `speaker` is the
    // application's pronunciation player (the information panel's speak buttons). The clock times the
    // sleep timer. Everything given must outlive the model.
    ListeningViewModel(LibraryWords &library, PracticeAudioQueueService &queue, PracticeArchiveStore &archiveStore,
        UserDefaults &defaults, ListeningSettings &settings, AudioPlaybackServicing &speaker, PreviewStreaming *preview,
        FeedbackCenter *feedbackCenter, Clock &clock, QObject *parent = nullptr);
    ~ListeningViewModel() override;

    [[nodiscard]] DrillSession *session() { return &m_session; }
    [[nodiscard]] const DrillSession *session() const { return &m_session; }
    [[nodiscard]] const QList<LibraryWordResponse> &words() const { return m_words; }
    [[nodiscard]] ListeningWordListModel *wordList() { return &m_wordList; }
    [[nodiscard]] int wordCount() const { return int(m_words.size()); }
    [[nodiscard]] int masteredCount() const;
    [[nodiscard]] const PracticeConfig &config() const { return m_config; }
    [[nodiscard]] ListeningConfig configValue() const { return ListeningConfig(m_config); }
    [[nodiscard]] bool isPreparing() const { return m_isPreparing; }
    [[nodiscard]] int sleepTimerMinutesValue() const { return int(m_sleepTimerMinutes.value_or(0)); }
    [[nodiscard]] WordDetailViewModel *currentDetail() const { return m_details.current(); }
    [[nodiscard]] FeedbackCenter *feedbackCenter() const { return m_feedbackCenter; }
    [[nodiscard]] std::optional<QString> currentUnitId() const;
    [[nodiscard]] QString currentUnitIdText() const { return currentUnitId().value_or(QString()); }
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] qint64 currentIndex() const;
    [[nodiscard]] qint64 totalUnits() const;
    [[nodiscard]] PlayerPhase displayPhase() const;
    [[nodiscard]] Phase displayPhaseCase() const;
    [[nodiscard]] std::optional<LibraryWordResponse> currentWord() const;
    [[nodiscard]] LibraryWordItem currentWordValue() const;
    [[nodiscard]] bool canShowItemsList() const;

    // The session's reload (the group list refreshed, the start group started at the remembered word)
    // unless a load runs or the player is ready.
    Q_INVOKABLE void loadIfNeeded() { (void)runLoadIfNeeded(); }
    QCoro::Task<> runLoadIfNeeded();
    // The session's selection, loading the group's active words paused at the resume word when it is
    // one of them.
    QCoro::Task<> runStartGroup(QString groupID, std::optional<QString> resumeUnitID);
    // Points currentDetail at the playing word's detail model (made once per word) and loads it.
    Q_INVOKABLE void refreshCurrentDetail();
    // Marks an active word mastered (with an undo toast) or restores a mastered one.
    Q_INVOKABLE void toggleMastered(const QString &id);
    Q_INVOKABLE void jump(const QString &to);
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();

    // Stores the settings (brought inside the panel's ranges), hands them to the player (also when
    // unchanged) and re-orders the words when shuffle changed.
    void updateConfig(const PracticeConfig &config);
    // From the settings panel.
    Q_INVOKABLE void updateConfig(const lexo::ListeningConfig &config) { updateConfig(config.value()); }
    Q_INVOKABLE void toggleShuffle();
    // off → queue → single → off.
    Q_INVOKABLE void cycleQueueLoop();
    // Replaces any running timer; below 1 switches it off.
    Q_INVOKABLE void setSleepTimer(int minutes);
    // Switches the timer off and stops the player.
    Q_INVOKABLE void stop();
    // Speaks a text of the information panel through the pronunciation player; the playlist goes on.
    Q_INVOKABLE void speak(const QString &text);
    // The account ended: the player stops and empties, the groups, the words, the word details and
    // the undo toast go, and a load or group start still running lands nowhere. The screen shows no
    // library until the drill loads again. The settings stay. The session's nextAccountLoaded()
    // follows once the library holds the next account's groups.
    QCoro::Task<> resetForSignOut() override;

Q_SIGNALS:
    void wordsChanged();
    void masteredCountChanged();
    void configChanged();
    void isPreparingChanged();
    void sleepTimerMinutesChanged();
    void currentDetailChanged();
    void currentUnitIdChanged();
    void isPlayingChanged();
    void currentIndexChanged();
    void totalUnitsChanged();
    void displayPhaseChanged();
    void currentWordChanged();
    void canShowItemsListChanged();

private:
    using Self = QPointer<ListeningViewModel>;

    [[nodiscard]] QList<PracticeAudioUnit> buildUnits() const;
    [[nodiscard]] QList<LibraryWordResponse> libraryWords(const QString &groupID) const;
    QCoro::Task<> startGroup(QString groupID, std::optional<QString> resumeUnitID, IntentSlot::Ticket ticket);
    void libraryDidChange();
    void archiveDidChange();
    static QCoro::Task<> reloadWords(Self self, QString groupID);
    // The units of the words as they now are, the session told whether there are any.
    QList<PracticeAudioUnit> followedUnits();
    static QCoro::Task<> replaceUnits(Self self, QList<PracticeAudioUnit> units);
    static QCoro::Task<> setArchived(Self self, QString id, bool archived);

    void setWords(const QList<LibraryWordResponse> &words);
    void setConfig(const PracticeConfig &config);
    void setIsPreparing(bool preparing);
    void setSleepTimerMinutes(const std::optional<qint64> &minutes);
    // Recomputes what derives from several sources and notifies what changed.
    void refreshDerived();
    void refreshWordList();

    LibraryWords &m_library;
    PracticeAudioQueueService &m_queue;
    PracticeArchiveStore &m_archiveStore;
    UserDefaults &m_defaults;
    ListeningSettings &m_settings;
    AudioPlaybackServicing &m_speaker;
    PreviewStreaming *m_preview;
    FeedbackCenter *m_feedbackCenter;
    Clock &m_clock;

    QList<LibraryWordResponse> m_words;
    PracticeConfig m_config;
    bool m_isPreparing = false;
    std::optional<qint64> m_sleepTimerMinutes;
    DelaySlot m_sleepTimer;
    DrillSession m_session;
    // The word the next picked group starts at, when its words hold it.
    std::optional<QString> m_pickedResume;
    PracticeDetailFollower m_details;
    ListeningWordListModel m_wordList;
    // The undo toast on show; a newer one replaces it.
    std::optional<QUuid> m_undoToast;

    struct Derived {
        int masteredCount = 0;
        Phase displayPhase = Phase::loadingData;
        std::optional<LibraryWordResponse> currentWord;
        bool canShowItemsList = false;
        bool operator==(const Derived &) const = default;
    };
    Derived m_derived;
    // The current word as QML reads it, made once per word: QML reads it in many bindings.
    LibraryWordItem m_currentWordItem;
};

// The phase is the player's, case for case.
static_assert(
    static_cast<int>(ListeningViewModel::Phase::loadingData) == static_cast<int>(PlayerPhase::Kind::loadingData)
    && static_cast<int>(ListeningViewModel::Phase::preparingAudio)
        == static_cast<int>(PlayerPhase::Kind::preparingAudio)
    && static_cast<int>(ListeningViewModel::Phase::ready) == static_cast<int>(PlayerPhase::Kind::ready)
    && static_cast<int>(ListeningViewModel::Phase::empty) == static_cast<int>(PlayerPhase::Kind::empty)
    && static_cast<int>(ListeningViewModel::Phase::error) == static_cast<int>(PlayerPhase::Kind::error));

} // namespace lexo
