/*
 * Ties one group's words to the playlist player, so that a change in the library, the mastered set
 * or the settings ends in a new word list and new player units. The words come from the library,
 * are ordered by ListeningWordOrder into `m_words`, become units in buildUnits() and reach the
 * queue through load() or replaceUnits(). Group starts come in from the session as a callback with
 * a ticket, checked after each await that precedes the player load. Values that depend on several
 * sources are compared in refreshDerived(), which emits the signals for those that moved. The
 * static coroutines carry a guarded pointer, because the model may be destroyed while they wait.
 */
#include "LexoFeatures/Practice/listening/ListeningViewModel.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Groups/LibraryWords.h"
#include "LexoFeatures/Library/LibraryWordItem.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/listening/ListeningSettings.h"
#include "LexoFeatures/Practice/listening/ListeningWordOrder.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"
#include "LexoServices/audio/AudioPlaybackServicing.h"
#include "LexoServices/audio/PracticeAudioQueueService.h"
#include "LexoServices/capture/PreviewStreaming.h"

#include <QSet>

#include <algorithm>
#include <chrono>
#include <utility>

namespace lexo {

namespace {

// A word as QML reads it; an empty item for none.
LibraryWordItem listeningWordItem(const std::optional<LibraryWordResponse> &word)
{
    return word ? LibraryWordItem(*word) : LibraryWordItem();
}

} // namespace

ListeningViewModel::ListeningViewModel(LibraryWords &library, PracticeAudioQueueService &queue,
    PracticeArchiveStore &archiveStore, UserDefaults &defaults, ListeningSettings &settings,
    AudioPlaybackServicing &speaker, PreviewStreaming *preview, FeedbackCenter *feedbackCenter, Clock &clock,
    QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_queue(queue)
    , m_archiveStore(archiveStore)
    , m_defaults(defaults)
    , m_settings(settings)
    , m_speaker(speaker)
    , m_preview(preview)
    , m_feedbackCenter(feedbackCenter)
    , m_clock(clock)
    , m_config(settings.config())
    , m_sleepTimer(this, clock)
    , m_session(library, archiveStore, defaults)
    , m_details(preview, clock)
{
    m_session.setOpenGroup([this](QString groupID, DrillSession::Opening opening, IntentSlot::Ticket ticket) {
        // The initial opening resumes at the stored word. Any other opening takes the word
        // runStartGroup() left in `m_pickedResume` and clears it in the same step, so that a later
        // pick cannot start at a word meant for an earlier one.
        std::optional<QString> resume
            = opening == DrillSession::Opening::initial ? m_settings.lastUnitId() : std::exchange(m_pickedResume, {});
        return startGroup(std::move(groupID), std::move(resume), ticket);
    });
    // Loading the groups prepares; a session left for no group prepares nothing.
    connect(&m_session, &DrillSession::groupsLoading, this, [this] { setIsPreparing(true); });
    // The library let go of the account (another user, or the session ended): so does the drill.
    connect(&m_session, &DrillSession::libraryEmptied, this, [this] { (void)resetForSignOut(); });
    // groupsLoading raised the preparing flag, and startGroup() is what normally lowers it. When
    // the session ends up waiting for a pick, no start follows, so the flag is lowered here.
    connect(&m_session, &DrillSession::stateChanged, this, [this] {
        if (m_session.state() == DrillSession::State::pickingGroup)
            setIsPreparing(false);
    });
    connect(&m_session, &DrillSession::libraryChanged, this, &ListeningViewModel::libraryDidChange);
    connect(&m_session, &DrillSession::archiveChanged, this, &ListeningViewModel::archiveDidChange);
    // updateConfig() writes to the settings and then calls setConfig() itself. The equality test
    // in setConfig() keeps the two paths from announcing one change twice.
    connect(&m_settings, &ListeningSettings::configChanged, this, [this] { setConfig(m_settings.config()); });
    connect(&m_details, &PracticeDetailFollower::currentChanged, this, &ListeningViewModel::currentDetailChanged);

    // The id is announced first, then the values built from it: the current word and the marks in
    // the word list.
    connect(&m_queue, &PracticeAudioQueueService::currentUnitIdChanged, this, [this] {
        Q_EMIT currentUnitIdChanged();
        refreshDerived();
    });
    connect(&m_queue, &PracticeAudioQueueService::phaseChanged, this, &ListeningViewModel::refreshDerived);
    connect(&m_queue, &PracticeAudioQueueService::isPlayingChanged, this, &ListeningViewModel::isPlayingChanged);
    // The word a playing round is on is held in memory and stored once it stops playing.
    connect(&m_queue, &PracticeAudioQueueService::isPlayingChanged, this,
        [this] { m_settings.holdLastUnitId(m_queue.isPlaying()); });
    // The signal reports changes only, so a queue that is already playing when the model is made
    // has to be read once here.
    m_settings.holdLastUnitId(m_queue.isPlaying());
    connect(&m_queue, &PracticeAudioQueueService::currentIndexChanged, this, &ListeningViewModel::currentIndexChanged);
    connect(&m_queue, &PracticeAudioQueueService::totalUnitsChanged, this, &ListeningViewModel::totalUnitsChanged);
    connect(&m_queue, &PracticeAudioQueueService::outputUnavailable, this, [this](AudioError::Kind reason) {
        if (m_feedbackCenter)
            m_feedbackCenter->error(outputToast(reason), LexoIcon::volume);
    });
    // Filled directly, without signals, so that the first refreshDerived() compares with the real
    // starting values and not with the defaults of Derived.
    m_derived = Derived { masteredCount(), displayPhaseCase(), currentWord(), canShowItemsList() };
    m_currentWordItem = listeningWordItem(m_derived.currentWord);
}

ListeningViewModel::~ListeningViewModel()
{
    // The settings outlive this model, and with it goes the connection that would release the hold
    // when playing stops.
    m_settings.holdLastUnitId(false);
}

// Settings

void ListeningViewModel::updateConfig(const PracticeConfig &newConfig)
{
    const PracticeConfig config = ListeningSettings::normalized(newConfig);
    // Read before setConfig() overwrites `m_config`; afterwards the old and new shuffle values
    // could not be told apart.
    const bool wasShuffled = m_config.shuffle;
    m_settings.setConfig(config);
    setConfig(config);
    m_queue.updateConfig(config);
    // A new loop mode or speed leaves the order alone, and without a selected group there are no
    // words to order.
    if (config.shuffle == wasShuffled || !m_session.selectedID())
        return;
    // Starts from the library's list, not from `m_words`: once shuffled, `m_words` no longer holds
    // the library's order, which switching shuffle off has to bring back.
    const QList<LibraryWordResponse> fresh = libraryWords(*m_session.selectedID());
    setWords(config.shuffle ? ListeningWordOrder::shuffled(fresh) : fresh);
    (void)replaceUnits(Self(this), buildUnits());
}

void ListeningViewModel::toggleShuffle()
{
    PracticeConfig config = m_config;
    config.shuffle = !config.shuffle;
    updateConfig(config);
}

void ListeningViewModel::cycleQueueLoop()
{
    PracticeConfig config = m_config;
    config.queueLoop = config.queueLoop == QueueLoopMode::off ? QueueLoopMode::queue
        : config.queueLoop == QueueLoopMode::queue            ? QueueLoopMode::single
                                                              : QueueLoopMode::off;
    updateConfig(config);
}

// Sleep timer

void ListeningViewModel::setSleepTimer(int minutes)
{
    // Cancelled before the new value is looked at, so both a new time and "off" end the old timer.
    // With 30 the minutes become 30 and a delay starts; with 0 or a negative number they become
    // empty and nothing starts.
    m_sleepTimer.cancel();
    setSleepTimerMinutes(minutes >= 1 ? std::optional<qint64>(minutes) : std::nullopt);
    if (minutes < 1)
        return;
    // When the delay runs out the playlist is paused and the minutes are cleared, so the panel
    // reads 0 again.
    m_sleepTimer.start(std::chrono::minutes(minutes), [this] {
        m_queue.pause();
        setSleepTimerMinutes(std::nullopt);
    });
}

void ListeningViewModel::stop()
{
    // Without this a timer set for the stopped round could still fire and pause one started later.
    m_sleepTimer.cancel();
    setSleepTimerMinutes(std::nullopt);
    m_queue.stop();
}

void ListeningViewModel::speak(const QString &text)
{
    m_speaker.speak(text);
}

QCoro::Task<> ListeningViewModel::resetForSignOut()
{
    // Comes first, so that a group start waiting on the library or the archive finds its ticket
    // outdated before the words and the player are emptied below.
    m_session.forgetAccount();
    // The toast's undo would restore a word of the account that has just ended.
    if (m_undoToast && m_feedbackCenter)
        m_feedbackCenter->dismiss(*m_undoToast);
    m_undoToast.reset();
    stop();
    // A start cut off at a ticket check returns without lowering the flag, so it is done here.
    setIsPreparing(false);
    setWords({});
    m_details.clear();
    // The player forgets the old words too, not only where it stood.
    const Self self(this);
    // Loads an empty list on top of stop(). The guard is taken before the await because the model
    // may be gone when it resumes.
    QCoro::Task<> emptying = m_queue.load({}, m_config, std::nullopt, false);
    co_await std::move(emptying);
    // Only an emptied player may take the next account's words.
    if (self)
        m_session.awaitNextAccount();
}

// Groups

QCoro::Task<> ListeningViewModel::runLoadIfNeeded()
{
    // Only a running preparation or a ready player skips the reload; a player that is empty or in
    // error loads again.
    if (m_isPreparing || m_queue.phase().kind() == PlayerPhase::Kind::ready)
        co_return;
    QCoro::Task<> loading = m_session.runReload();
    co_await std::move(loading);
}

QCoro::Task<> ListeningViewModel::runStartGroup(QString groupID, std::optional<QString> resumeUnitID)
{
    // The session's selection takes only a group id, so the resume word waits in this member until
    // the session calls back to open the group.
    m_pickedResume = std::move(resumeUnitID);
    QCoro::Task<> starting = m_session.runSelect(std::move(groupID));
    co_await std::move(starting);
}

QCoro::Task<> ListeningViewModel::startGroup(
    QString groupID, std::optional<QString> resumeUnitID, IntentSlot::Ticket ticket)
{
    setIsPreparing(true);
    QCoro::Task<> loading = m_library.loadWords(groupID, false);
    co_await std::move(loading);
    // The flag stays raised on this return: the newer start or the reset that outdated the ticket
    // is responsible for it now.
    if (!ticket.isCurrent())
        co_return;
    const QList<LibraryWordResponse> fresh = libraryWords(groupID);
    // Set before the archive is refreshed, so the group's words are on hand during that wait. The
    // units are built after it, from the refreshed mastered set.
    setWords(m_config.shuffle ? ListeningWordOrder::shuffled(fresh) : fresh);
    QCoro::Task<> refreshing = m_archiveStore.refresh();
    co_await std::move(refreshing);
    if (!ticket.isCurrent())
        co_return;
    // Only active words are primed, in playing order, since mastered ones are left out of the
    // playlist.
    if (m_preview) {
        QList<QString> ids;
        for (const LibraryWordResponse &word : std::as_const(m_words)) {
            if (!m_archiveStore.isArchived(word.id))
                ids.append(word.id);
        }
        m_preview->prime(ids);
    }
    const QList<PracticeAudioUnit> units = buildUnits();
    // Lowered before the queue loads, so that displayPhase() shows the player's own phase during
    // the load instead of loadingData.
    setIsPreparing(false);
    // A group with nothing to play is not remembered as the last one started. If all 5 words of a
    // group are mastered there are no units: the session is told so and the player gets an empty
    // list with no resume word.
    if (!units.isEmpty())
        m_session.remember(groupID);
    m_session.settle(!units.isEmpty());
    QCoro::Task<> queueLoad = m_queue.load(units, m_config, units.isEmpty() ? std::nullopt : resumeUnitID, false);
    co_await std::move(queueLoad);
}

QList<LibraryWordResponse> ListeningViewModel::libraryWords(const QString &groupID) const
{
    // A group the library does not hold gives an empty list, the same as a group without words.
    // Callers that must tell the two apart test contains() first, as libraryDidChange() does.
    return m_library.wordsByGroup().value(groupID);
}

QList<PracticeAudioUnit> ListeningViewModel::buildUnits() const
{
    return ListeningWordOrder::units(m_words, m_archiveStore.archivedIds());
}

void ListeningViewModel::libraryDidChange()
{
    // Must run before the groups are read, because the test below for whether the selected group
    // still exists relies on the new list.
    m_session.listLibraryGroups();
    const QList<LibraryGroupResponse> &groups = m_session.groups();
    if (!m_session.selectedID())
        return;
    // The library drops the words of groups it does not show when it reconnects: a group it still
    // lists has not lost its words, they come back from its cache or the server.
    const QString groupID = *m_session.selectedID();
    const bool listed = std::any_of(
        groups.cbegin(), groups.cend(), [&](const LibraryGroupResponse &group) { return group.id == groupID; });
    if (!listed) {
        // Deleted elsewhere, or the account ended: the group leaves the screen with its words.
        stop();
        m_session.leave();
        setWords({});
        (void)replaceUnits(Self(this), {});
        return;
    }
    // Tests for the entry, not for an empty list: a group that is present with no words goes on
    // below and empties the drill, while an absent one is loaded again.
    if (!m_library.wordsByGroup().contains(groupID)) {
        (void)reloadWords(Self(this), groupID);
        return;
    }
    // The current words go in along with the library's, unlike in updateConfig(), which shuffles
    // from scratch. An update from the library therefore does not go through a fresh shuffle.
    setWords(ListeningWordOrder::reconciled(m_words, libraryWords(*m_session.selectedID()), m_config.shuffle));
    (void)replaceUnits(Self(this), followedUnits());
}

QList<PracticeAudioUnit> ListeningViewModel::followedUnits()
{
    QList<PracticeAudioUnit> units = buildUnits();
    // An open group that had nothing to play runs once words come, and the other way round.
    const DrillSession::State state = m_session.state();
    // Other states are left alone, so a library change during a pick or a load does not settle the
    // session ahead of startGroup().
    if (state == DrillSession::State::running || state == DrillSession::State::empty)
        m_session.settle(!units.isEmpty());
    return units;
}

void ListeningViewModel::archiveDidChange()
{
    // Mastering or restoring a word changes which words play, not `m_words`. With 10 words and 3
    // mastered, restoring one takes the playlist from 7 units to 8 in the same order.
    refreshWordList();
    refreshDerived();
    if (!m_session.selectedID())
        return;
    (void)replaceUnits(Self(this), buildUnits());
}

QCoro::Task<> ListeningViewModel::reloadWords(Self self, QString groupID)
{
    QCoro::Task<> loading = self->m_library.loadWords(groupID, false);
    co_await std::move(loading);
    // During the load the model may have been destroyed or another group selected; these words
    // would then replace those of the wrong group.
    if (!self || self->m_session.selectedID() != groupID)
        co_return;
    self->setWords(ListeningWordOrder::reconciled(self->m_words, self->libraryWords(groupID), self->m_config.shuffle));
    QCoro::Task<> replacing = replaceUnits(self, self->followedUnits());
    co_await std::move(replacing);
}

QCoro::Task<> ListeningViewModel::replaceUnits(Self self, QList<PracticeAudioUnit> units)
{
    if (!self)
        co_return;
    // An emptied player (the drill was left, or its group had nothing to play) takes the words at the
    // one the learner was on, as the drill does when it shows again: never at a word saved before it.
    if (self->m_queue.phase() == PlayerPhase::empty() && !units.isEmpty()) {
        QCoro::Task<> loading
            = self->m_queue.load(std::move(units), self->m_config, self->m_settings.lastUnitId(), false);
        co_await std::move(loading);
        co_return;
    }
    // Everything else goes here, including an empty list for a player that is already empty.
    QCoro::Task<> replacing = self->m_queue.replaceUnits(std::move(units));
    co_await std::move(replacing);
}

// Words

void ListeningViewModel::refreshCurrentDetail()
{
    const std::optional<LibraryWordResponse> word = currentWord();
    WordDetailViewModel *model = word ? m_details.show(word->id, *word) : nullptr;
    // Without a current word, or when no model is given for it, the detail is hidden and not left
    // on the earlier word.
    if (!model) {
        m_details.hide();
        return;
    }
    model->load();
}

void ListeningViewModel::toggleMastered(const QString &id)
{
    // Read once, before anything changes, since it decides both whether a toast appears and which
    // way the word is switched.
    const bool wasMastered = m_archiveStore.isArchived(id);
    if (!wasMastered && m_feedbackCenter) {
        // Only one undo is on offer at a time. Dismissing the older toast leaves its word
        // mastered.
        if (m_undoToast)
            m_feedbackCenter->dismiss(*m_undoToast);
        const Self self(this);
        // The feedback center outlives this model, so the callback checks the guard first. It
        // forgets the toast's id, then passes an explicit false instead of toggling, so undo
        // restores the word even if its state changed in the meantime.
        m_undoToast = m_feedbackCenter->presentUndo(masteredToast(), [self, id] {
            if (!self)
                return;
            self->m_undoToast.reset();
            (void)setArchived(self, id, false);
        });
    }
    (void)setArchived(Self(this), id, !wasMastered);
}

QCoro::Task<> ListeningViewModel::setArchived(Self self, QString id, bool archived)
{
    if (!self)
        co_return;
    QCoro::Task<> setting = self->m_archiveStore.setArchived(std::move(id), archived);
    co_await std::move(setting);
}

void ListeningViewModel::jump(const QString &to)
{
    m_queue.jump(to);
}

void ListeningViewModel::togglePlay()
{
    m_queue.togglePlayPause();
}

void ListeningViewModel::next()
{
    m_queue.next();
}

void ListeningViewModel::previous()
{
    m_queue.previous();
}

// Derived values

int ListeningViewModel::masteredCount() const
{
    // Counts within the open group only; mastered words of other groups are in the archive but not
    // in `m_words`.
    return int(std::count_if(m_words.cbegin(), m_words.cend(),
        [this](const LibraryWordResponse &word) { return m_archiveStore.isArchived(word.id); }));
}

std::optional<QString> ListeningViewModel::currentUnitId() const
{
    return m_queue.currentUnitId();
}

bool ListeningViewModel::isPlaying() const
{
    return m_queue.isPlaying();
}

qint64 ListeningViewModel::currentIndex() const
{
    return m_queue.currentIndex();
}

qint64 ListeningViewModel::totalUnits() const
{
    return m_queue.totalUnits();
}

PlayerPhase ListeningViewModel::displayPhase() const
{
    return m_isPreparing ? PlayerPhase::loadingData() : m_queue.phase();
}

ListeningViewModel::Phase ListeningViewModel::displayPhaseCase() const
{
    // The cast relies on both enums having the same order, which the static_assert at the end of
    // the header checks.
    return static_cast<Phase>(displayPhase().kind());
}

std::optional<LibraryWordResponse> ListeningViewModel::currentWord() const
{
    const std::optional<QString> id = m_queue.currentUnitId();
    if (!id)
        return std::nullopt;
    // The queue and the word list change at different moments, so the player's id may name no word
    // here; the result is then empty.
    for (const LibraryWordResponse &word : m_words) {
        if (word.id == *id)
            return word;
    }
    return std::nullopt;
}

LibraryWordItem ListeningViewModel::currentWordValue() const
{
    return m_currentWordItem;
}

bool ListeningViewModel::canShowItemsList() const
{
    if (m_isPreparing)
        return false;
    const PlayerPhase::Kind phase = m_queue.phase().kind();
    // A player can be empty because every word is mastered. The list stays available then, so that
    // words can be restored: 4 words, all mastered, give true, while a group with no words gives
    // false.
    return phase == PlayerPhase::Kind::ready || (phase == PlayerPhase::Kind::empty && !m_words.isEmpty());
}

void ListeningViewModel::refreshDerived()
{
    const Derived now { masteredCount(), displayPhaseCase(), currentWord(), canShowItemsList() };
    // The new values are stored before any signal goes out, so a handler that leads back into this
    // method compares with them and does not announce the same change again.
    const Derived before = std::exchange(m_derived, now);
    if (now.masteredCount != before.masteredCount)
        Q_EMIT masteredCountChanged();
    if (now.displayPhase != before.displayPhase)
        Q_EMIT displayPhaseChanged();
    if (now.currentWord != before.currentWord) {
        // Replaced before the signal, because bindings read this cached item as soon as they are
        // notified.
        m_currentWordItem = listeningWordItem(now.currentWord);
        Q_EMIT currentWordChanged();
    }
    if (now.canShowItemsList != before.canShowItemsList)
        Q_EMIT canShowItemsListChanged();
    // Runs even when none of the four values moved, as the list also depends on the archived ids
    // and the current id.
    refreshWordList();
}

void ListeningViewModel::refreshWordList()
{
    m_wordList.setWords(m_words, m_archiveStore.archivedIds(), m_queue.currentUnitId());
}

// Setters

void ListeningViewModel::setWords(const QList<LibraryWordResponse> &words)
{
    if (words == m_words)
        return;
    m_words = words;
    // Handlers of this signal already see the new words and count, while the cached current word
    // follows only in refreshDerived().
    Q_EMIT wordsChanged();
    refreshDerived();
}

void ListeningViewModel::setConfig(const PracticeConfig &config)
{
    if (config == m_config)
        return;
    m_config = config;
    Q_EMIT configChanged();
}

void ListeningViewModel::setIsPreparing(bool preparing)
{
    if (preparing == m_isPreparing)
        return;
    m_isPreparing = preparing;
    Q_EMIT isPreparingChanged();
    // displayPhase() and canShowItemsList() both read this flag, so their signals depend on this
    // call.
    refreshDerived();
}

void ListeningViewModel::setSleepTimerMinutes(const std::optional<qint64> &minutes)
{
    if (minutes == m_sleepTimerMinutes)
        return;
    m_sleepTimerMinutes = minutes;
    Q_EMIT sleepTimerMinutesChanged();
}

QString ListeningViewModel::masteredToast()
{
    return LexoTexts::string(QStringLiteral("practice.listening.masteredToast"));
}

QString ListeningViewModel::outputToast(AudioError::Kind reason)
{
    // A sound server that does not answer is told as such; anything else is no output at all.
    if (reason == AudioError::Kind::serverNotResponding)
        return AudioError::serverNotResponding().userMessage();
    return LexoTexts::string(QStringLiteral("practice.listening.noOutputToast"));
}

} // namespace lexo
