/*
 * Plays a list of words as a plan of tracks through one player. A step moves the cursor, fetches
 * the track's file, puts it in the player and starts it; the end of a track, reported by the
 * player, triggers the next step, sometimes after a pause. Much of this waits in coroutines, so a
 * step notes m_sessionId (renewed by load and stop) and m_playEpoch (also renewed by playTrack and
 * replan) and gives up if they changed. Listeners and a watchdog deal with failed items, stalls
 * and a missing output.
 */
#include "LexoServices/audio/PracticeAudioQueueService.h"

#include "LexoPlatform/Clock.h"
#include "LexoServices/audio/RemoteTTSError.h"
#include "domain/errors/LexoError.h"

#include <QStringList>

#include <utility>

namespace lexo {
namespace {

QString practiceQueuePhaseName(PlayerPhase::Kind kind)
{
    switch (kind) {
    case PlayerPhase::Kind::loadingData:
        return QStringLiteral("loadingData");
    case PlayerPhase::Kind::preparingAudio:
        return QStringLiteral("preparingAudio");
    case PlayerPhase::Kind::ready:
        return QStringLiteral("ready");
    case PlayerPhase::Kind::empty:
        return QStringLiteral("empty");
    case PlayerPhase::Kind::error:
        break;
    }
    return QStringLiteral("error");
}

} // namespace

PracticeAudioQueueService::PracticeAudioQueueService(AudioQueuePlaying &player, EnsureCached ensureCached,
    EvictCache evictCache, VoiceId englishVoiceId, VoiceId chineseVoiceId, Clock &clock, CurrentUnitSink onCurrentUnit,
    QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_ensureCached(std::move(ensureCached))
    , m_evictCache(std::move(evictCache))
    , m_englishVoiceId(std::move(englishVoiceId))
    , m_chineseVoiceId(std::move(chineseVoiceId))
    , m_clock(clock)
    , m_onCurrentUnit(std::move(onCurrentUnit))
{
    // Each listener takes a guard in place of this, since it can still be waiting on its queue
    // when the service is gone, and ends when the queue is finished.
    listenForTrackEnds(Self(this), m_player.endEvents());
    listenForFailures(Self(this), m_player.failEvents());
    listenForLostOutput(Self(this), m_player.outputLostEvents());
}

PracticeAudioQueueService::~PracticeAudioQueueService()
{
    // A pause that is running ends without starting anything; the listeners drop what comes later.
    endPendingPause();
}

// Loading and the transport

QCoro::Task<void> PracticeAudioQueueService::load(
    QList<PracticeAudioUnit> units, PracticeConfig config, std::optional<QString> resumeUnitId, bool autoplay)
{
    // Comes first, so that fetches and pauses begun for the old list find another session and drop
    // out instead of touching the new one.
    renewSession();
    if (!autoplay) {
        // The player never starts an item it is given: a "playing" left from before would be silent.
        setIsPlaying(false);
        forgetFollowing();
        m_player.pause();
        refreshBuffering();
    }
    m_units = std::move(units);
    m_config = config;
    m_plan = PracticeQueuePlan(m_units, m_config);
    setTotalUnits(m_units.size());
    m_consecutiveRecoveries = 0;
    if (m_plan.isEmpty()) {
        emptyPlayer();
        setPhase(PlayerPhase::empty());
        setIsPlaying(false);
        setCurrentUnitId(std::nullopt);
        co_return;
    }
    setPhase(PlayerPhase::preparingAudio());
    m_cursor = resumeUnitId ? firstTrackIndex(*resumeUnitId).value_or(0) : 0;
    const QUuid session = m_sessionId;
    co_await prepareTrack(m_cursor, autoplay, session);
}

void PracticeAudioQueueService::play()
{
    if (m_phase != PlayerPhase::ready() || m_plan.isEmpty())
        return;
    // The cursor moves before a fetch and the player's item only after it, so a pause in between
    // leaves them apart: cursor on track 4, player still holding track 3. Track 4 is then the
    // target, whereas a held track that has ended gives way to its successor.
    const bool holdsCursorTrack = isInPlan(m_cursor) && m_playerTrackId == m_plan.tracks[m_cursor].id();
    if (!holdsCursorTrack || m_playerItemEnded) {
        // The player has nothing left to play here (its item ended, or a fetch was dropped by a pause):
        // go on with the track that is due; after the end of the plan that is the first.
        const qint64 target = holdsCursorTrack ? m_plan.nextIndex(m_cursor, trackEndLoop()).value_or(0) : m_cursor;
        // Has to come before playTrack, which picks advance over a silent prepareTrack by this
        // flag.
        setIsPlaying(true);
        playTrack(target);
        return;
    }
    setIsPlaying(true);
    startPlayer();
}

// Leaves session and epoch as they are: a fetch made by advance still finishes, but advance then
// sees playback off and leaves the player alone.
void PracticeAudioQueueService::pause()
{
    setIsPlaying(false);
    forgetFollowing();
    m_player.pause();
    refreshBuffering();
}

void PracticeAudioQueueService::togglePlayPause()
{
    if (m_isPlaying)
        pause();
    else
        play();
}

// Steps go by word, not by track, so tracks left for this word are skipped; with looping off
// nothing happens at the last word.
void PracticeAudioQueueService::next()
{
    if (const std::optional<qint64> target = stepTarget(+1))
        playTrack(*target);
}

void PracticeAudioQueueService::previous()
{
    if (const std::optional<qint64> target = stepTarget(-1))
        playTrack(*target);
}

void PracticeAudioQueueService::jump(const QString &toUnitId)
{
    if (const std::optional<qint64> target = firstTrackIndex(toUnitId))
        playTrack(*target);
}

void PracticeAudioQueueService::stop()
{
    renewSession();
    forgetFollowing();
    m_player.pause();
    emptyPlayer();
    setIsPlaying(false);
    setPhase(PlayerPhase::empty());
    setCurrentUnitId(std::nullopt);
    m_cursor = 0;
}

void PracticeAudioQueueService::playTrack(qint64 index)
{
    // The newest request wins: after two quick presses of next, the first fetch finds a changed
    // epoch and its file never reaches the player.
    renewEpoch();
    const QUuid session = m_sessionId;
    if (m_isPlaying)
        advance(index, session);
    else
        prepareTrack(index, false, session);
}

// Loads a track whether or not it is to sound, and answers a failed fetch with the error phase and
// playback off, where advance would try another word.
QCoro::Task<void> PracticeAudioQueueService::prepareTrack(qint64 index, bool autoplay, QUuid session)
{
    if (!isInPlan(index))
        co_return;
    const TrackRef track = m_plan.tracks[index];
    const TrackFetch fetch = co_await moveAndFetch(index, session);
    if (!fetch.current)
        co_return;
    const std::optional<QUrl> &file = fetch.file;
    if (!file) {
        setPhase(PlayerPhase::error(loadFailedMessage));
        setIsPlaying(false);
        co_return;
    }
    putInPlayer(*file, track.id());
    setPhase(PlayerPhase::ready());
    // Also when play was pressed while the file was being fetched: the new item must not sit silent.
    if (autoplay || m_isPlaying) {
        setIsPlaying(true);
        startPlayer();
    }
}

// The step for playback that is on: the phase is left alone, and a failed fetch leads to recover,
// which may call advance again for the next word.
QCoro::Task<void> PracticeAudioQueueService::advance(qint64 index, QUuid session)
{
    if (m_sessionId != session || !m_isPlaying || !isInPlan(index))
        co_return;
    const TrackRef track = m_plan.tracks[index];
    const TrackFetch fetch = co_await moveAndFetch(index, session);
    if (!fetch.current)
        co_return;
    const std::optional<QUrl> &file = fetch.file;
    if (!file) {
        co_await recover(track.unitId, track.kind, session);
        co_return;
    }
    if (!m_isPlaying)
        co_return; // paused meanwhile: the player keeps its item
    putInPlayer(*file, track.id());
    startPlayer();
    // Back to zero once a fetched file is started, so the count covers only recoveries with no
    // such start between them.
    m_consecutiveRecoveries = 0;
}

// Moves the cursor before the fetch, so the current word is already the target while its file is
// still coming. The caller must check `current` before it touches a member: it is false as well
// when the service has gone.
QCoro::Task<PracticeAudioQueueService::TrackFetch> PracticeAudioQueueService::moveAndFetch(qint64 index, QUuid session)
{
    const TrackRef track = m_plan.tracks[index];
    const QUuid epoch = m_playEpoch;
    moveCursor(index);
    const Self self(this);
    std::optional<QUrl> file = co_await ensureAudio(track);
    // A newer load, stop or move took over meanwhile: its step decides.
    const bool current = self && m_sessionId == session && m_playEpoch == epoch;
    TrackFetch fetch { current, std::move(file) };
    co_return fetch;
}

// Gives no file both for a word no longer listed and for a LexoError; other exceptions pass on to
// the awaiting caller.
QCoro::Task<std::optional<QUrl>> PracticeAudioQueueService::ensureAudio(TrackRef track)
{
    const std::optional<qint64> position = unitIndex(track.unitId);
    if (!position)
        co_return std::nullopt; // the word left the list: no audio
    QString text = textOf(m_units[*position], track.kind);
    QString voice = voiceOf(track.kind);
    try {
        QCoro::Task<QUrl> fetch = m_ensureCached(std::move(text), std::move(voice));
        const QUrl file = co_await std::move(fetch);
        co_return file;
    } catch (const LexoError &) {
        // Shown as a failed load or skipped; the reason is not needed.
    }
    co_return std::nullopt;
}

// Track ends, pauses and recovery

QCoro::Task<void> PracticeAudioQueueService::listenForTrackEnds(Self self, std::shared_ptr<AsyncQueue<QString>> ends)
{
    for (;;) {
        QCoro::Task<std::optional<QString>> reading = AsyncQueue<QString>::next(ends);
        const std::optional<QString> key = co_await std::move(reading);
        if (!key)
            co_return;
        if (!self)
            continue;
        // Recorded even while paused, when handleTrackEnded does nothing: a later play then knows
        // that it has to go on to the next track.
        if (self->m_playerTrackId == *key)
            self->m_playerItemEnded = true;
        // Awaited, so ends are handled one at a time, and one that arrives during a pause between
        // tracks waits in the queue.
        co_await self->handleTrackEnded(*key);
    }
}

QCoro::Task<void> PracticeAudioQueueService::listenForFailures(Self self, std::shared_ptr<AsyncQueue<QString>> failures)
{
    for (;;) {
        QCoro::Task<std::optional<QString>> reading = AsyncQueue<QString>::next(failures);
        const std::optional<QString> key = co_await std::move(reading);
        if (!key)
            co_return;
        if (!self || !self->m_isPlaying)
            continue;
        const std::optional<TrackKind> kind = trackKindFromTrackId(*key);
        const std::optional<QString> unitId = TrackRef::unitIdFromTrackId(*key);
        if (!kind || !unitId)
            continue;
        co_await self->recover(*unitId, *kind, self->m_sessionId);
    }
}

QCoro::Task<void> PracticeAudioQueueService::listenForLostOutput(Self self, std::shared_ptr<AsyncQueue<QString>> losses)
{
    for (;;) {
        QCoro::Task<std::optional<QString>> reading = AsyncQueue<QString>::next(losses);
        const std::optional<QString> key = co_await std::move(reading);
        if (!key)
            co_return;
        // Only the track that plays, and only while it still waits for an output.
        if (self && self->m_isPlaying && self->m_playerTrackId == *key && self->m_player.isOutputUnavailable())
            self->pauseForMissingOutput();
    }
}

// Picks one of three ways on: the player has already joined the queued track, the next track
// starts at once, or it starts after a silent gap. Without a next track playback goes off.
QCoro::Task<void> PracticeAudioQueueService::handleTrackEnded(QString key)
{
    if (!m_isPlaying || !isInPlan(m_cursor) || m_plan.tracks[m_cursor].id() != key)
        co_return; // paused, or a late end of an item replaced meanwhile
    const std::optional<QString> following = std::exchange(m_followingTrackId, std::nullopt);
    forgetFollowing();
    // A queued track that has since left the plan gives no index here, and the end is handled as
    // though nothing had been queued.
    const std::optional<qint64> followingIndex = following ? trackIndex(*following) : std::nullopt;
    if (followingIndex && m_player.loadedTrackId() == following) {
        // The player went on into the queued track without a break: only the cursor moves.
        moveCursor(*followingIndex);
        m_playerTrackId = following;
        m_playerItemEnded = false;
        m_consecutiveRecoveries = 0;
        refreshBuffering();
        queueFollowing();
        co_return;
    }
    const std::optional<qint64> next = m_plan.nextIndex(m_cursor, trackEndLoop());
    if (!next) {
        setIsPlaying(false); // the end of the plan; the player stays on the last track
        co_return;
    }
    const QUuid session = m_sessionId;
    const QUuid epoch = m_playEpoch;
    const TrackRef nextTrack = m_plan.tracks[*next];
    const qint64 pause = PracticeQueuePlan::gap(m_plan.tracks[m_cursor], nextTrack, m_config);
    if (pause <= 0) {
        co_await advance(*next, session);
        co_return;
    }
    // Only the player pauses; m_isPlaying stays true through the gap, so pressing the toggle there
    // means pause, which ends the wait early.
    m_player.pause();
    refreshBuffering();
    const Self self(this);
    const bool paused = co_await pauseBetweenTracks(std::chrono::milliseconds(pause));
    if (!paused || !self || m_sessionId != session || m_playEpoch != epoch || !m_isPlaying)
        co_return;
    // A replacement that kept the word may have rebuilt the plan meanwhile: find the track again, or go
    // on from where the cursor stands in the new plan when it is gone.
    std::optional<qint64> target = trackIndex(nextTrack.id());
    if (!target)
        target = m_plan.nextIndex(m_cursor, trackEndLoop());
    if (!target) {
        setIsPlaying(false);
        co_return;
    }
    co_await advance(*target, session);
}

// True when the full time has passed, false when endPendingPause finished the queue first: next
// then yields no value.
QCoro::Task<bool> PracticeAudioQueueService::pauseBetweenTracks(std::chrono::milliseconds pause)
{
    const std::shared_ptr<AsyncQueue<bool>> pauseEnd = AsyncQueue<bool>::create();
    endPendingPause();
    m_pauseEnd = pauseEnd;
    endPauseAfter(m_clock, pause, pauseEnd);
    QCoro::Task<std::optional<bool>> waiting = AsyncQueue<bool>::next(pauseEnd);
    const std::optional<bool> elapsed = co_await std::move(waiting);
    co_return elapsed.has_value();
}

QCoro::Task<void> PracticeAudioQueueService::endPauseAfter(
    Clock &clock, std::chrono::milliseconds pause, std::shared_ptr<AsyncQueue<bool>> pauseEnd)
{
    co_await clock.sleepFor(pause);
    pauseEnd->push(true); // nothing when the pause was ended early
}

void PracticeAudioQueueService::endPendingPause()
{
    if (const std::shared_ptr<AsyncQueue<bool>> pauseEnd = std::exchange(m_pauseEnd, nullptr))
        pauseEnd->finish();
}

// Gives up on a clip: evicts it and goes on with the next word until too many recoveries follow
// one another. In a looping list of one word whose fetch keeps failing, the step lands on that
// same word each time, and recoveryLimit is what ends the circle: the first recovery beyond it
// turns playback off.
QCoro::Task<void> PracticeAudioQueueService::recover(QString unitId, TrackKind kind, QUuid session)
{
    if (m_sessionId != session || !m_isPlaying)
        co_return;
    // The next fetch of this text and voice goes to the speech service again.
    if (const std::optional<qint64> position = unitIndex(unitId))
        m_evictCache(textOf(m_units[*position], kind), voiceOf(kind));
    ++m_consecutiveRecoveries;
    if (m_consecutiveRecoveries <= recoveryLimit) {
        if (const std::optional<qint64> target = stepTarget(+1)) {
            co_await advance(*target, session);
            co_return;
        }
    }
    setIsPlaying(false);
}

// Raising the number retires a watchdog that is still asleep, so at most one acts at a time.
void PracticeAudioQueueService::startWatchdog()
{
    runWatchdog(Self(this), ++m_watchdogGeneration);
}

QCoro::Task<void> PracticeAudioQueueService::runWatchdog(Self self, quint64 generation)
{
    int waiting = 0;
    QUuid session = self->m_sessionId;
    while (self && self->m_watchdogGeneration == generation) {
        Clock &clock = self->m_clock;
        co_await clock.sleepFor(watchdogInterval);
        // Playback went off meanwhile (setIsPlaying cancelled this watchdog): nothing is read again.
        if (!self || self->m_watchdogGeneration != generation)
            co_return;
        if (self->m_sessionId != session) {
            // A new load or stop: readings of the old items do not count.
            session = self->m_sessionId;
            waiting = 0;
        }
        self->refreshBuffering();
        if (self->m_player.timeControlStatus() != TimeControlStatus::waitingToPlayAtSpecifiedRate) {
            waiting = 0;
            continue;
        }
        if (self->m_player.isOutputUnavailable()) {
            // Not a bad clip: there is nothing to evict or skip, only nothing to be heard.
            waiting = 0;
            self->pauseForMissingOutput();
            // The pause has raised the generation, so the loop condition ends this watchdog here.
            continue;
        }
        if (++waiting < watchdogLimit)
            continue;
        waiting = 0;
        if (self->isInPlan(self->m_cursor)) {
            const TrackRef stalled = self->m_plan.tracks[self->m_cursor];
            co_await self->recover(stalled.unitId, stalled.kind, session);
        }
    }
}

// The phase stays ready, so play can try the output again.
void PracticeAudioQueueService::pauseForMissingOutput()
{
    pause();
    Q_EMIT outputUnavailable(m_player.outputFailure());
}

// Replacing the words and changing the settings

QCoro::Task<void> PracticeAudioQueueService::replaceUnits(QList<PracticeAudioUnit> units)
{
    // Outside the ready phase only an empty queue takes the list, as a fresh load that waits for
    // play.
    if (m_phase != PlayerPhase::ready()) {
        if (m_phase == PlayerPhase::empty() && !units.isEmpty()) {
            QCoro::Task<void> loading = load(std::move(units), m_config, std::nullopt, false);
            co_await std::move(loading);
        }
        co_return;
    }
    // Everything that describes the old list has to be read before m_units and m_plan are replaced
    // below.
    QStringList oldOrder;
    for (const PracticeAudioUnit &unit : std::as_const(m_units))
        oldOrder.append(unit.id);
    const std::optional<QString> current = m_currentUnitId;
    const bool wasPlaying = m_isPlaying;
    const std::optional<QString> oldKey
        = isInPlan(m_cursor) ? std::optional<QString>(m_plan.tracks[m_cursor].id()) : std::nullopt;

    m_units = std::move(units);
    PracticeQueuePlan plan(m_units, m_config);
    setTotalUnits(m_units.size());
    if (plan.isEmpty()) {
        m_plan = std::move(plan);
        stop();
        co_return;
    }
    m_plan = std::move(plan);
    // If the current word still has a track, the player, session and epoch stay untouched and only
    // the cursor is renumbered: with a word inserted ahead, the same track may go from index 2 to
    // 3.
    if (current && firstTrackIndex(*current)) {
        // The word plays on undisturbed.
        const std::optional<qint64> sameTrack = oldKey ? trackIndex(*oldKey) : std::nullopt;
        m_cursor = sameTrack ? *sameTrack : *firstTrackIndex(*current);
        setCurrentIndex(unitIndex(*current).value_or(0));
        co_return;
    }
    // The word is gone: a fetch or pause meant for it must not act on the new plan.
    renewEpoch();
    QStringList available;
    for (const PracticeAudioUnit &unit : std::as_const(m_units))
        available.append(unit.id);
    QString target = m_units.first().id;
    if (current) {
        target = PracticeQueuePlan::resumeUnitId(*current, oldOrder, available, m_config.queueLoop)
                     .value_or(m_units.first().id);
    }
    const qint64 index = firstTrackIndex(target).value_or(0);
    const QUuid session = m_sessionId;
    co_await prepareTrack(index, wasPlaying, session);
}

void PracticeAudioQueueService::updateConfig(const PracticeConfig &config)
{
    const PracticeConfig old = m_config;
    m_config = config;
    if (!(config.speed == old.speed) && m_isPlaying) {
        // A rate change makes the player drop its queued item, so the note of it goes first.
        forgetFollowing();
        m_player.setRate(float(config.speed));
        queueFollowing(); // prepared anew at the new speed
    }
    // A change in either rebuilds the plan; queueLoop needs no rebuild, being read afresh by
    // stepTarget and trackEndLoop.
    if (config.repeatPerWord != old.repeatPerWord || config.includeZhAudio != old.includeZhAudio)
        replan();
}

// Begins the current word again at its first track, since an index into the old plan means nothing
// in the new one. If playing, the old item stays in the player until the new file has come.
void PracticeAudioQueueService::replan()
{
    renewEpoch();
    m_plan = PracticeQueuePlan(m_units, m_config);
    m_cursor = m_currentUnitId ? firstTrackIndex(*m_currentUnitId).value_or(0) : 0;
    prepareTrack(m_cursor, m_isPlaying, m_sessionId);
}

// Lookups

std::optional<qint64> PracticeAudioQueueService::stepTarget(qint64 delta) const
{
    if (m_units.isEmpty() || !m_currentUnitId)
        return std::nullopt;
    const std::optional<qint64> position = unitIndex(*m_currentUnitId);
    if (!position)
        return std::nullopt;
    const qint64 n = m_units.size();
    qint64 j = *position + delta;
    if (m_config.queueLoop == QueueLoopMode::off) {
        if (j < 0 || j >= n)
            return std::nullopt;
    } else {
        // The second modulo is needed because % keeps the sign: from word 0 of 5 a step back gives
        // -1, then -1 + 5 = 4, while a step on from word 4 gives 5 and wraps to 0. The single mode
        // wraps here too, so pressing next still leaves a repeating word.
        j = ((j % n) + n) % n;
    }
    return firstTrackIndex(m_units[j].id);
}

std::optional<qint64> PracticeAudioQueueService::firstTrackIndex(const QString &unitId) const
{
    for (qint64 i = 0; i < m_plan.count(); ++i) {
        if (m_plan.tracks[i].unitId == unitId)
            return i;
    }
    return std::nullopt;
}

std::optional<qint64> PracticeAudioQueueService::trackIndex(const QString &trackId) const
{
    for (qint64 i = 0; i < m_plan.count(); ++i) {
        if (m_plan.tracks[i].id() == trackId)
            return i;
    }
    return std::nullopt;
}

std::optional<qint64> PracticeAudioQueueService::unitIndex(const QString &unitId) const
{
    for (qint64 i = 0; i < m_units.size(); ++i) {
        if (m_units[i].id == unitId)
            return i;
    }
    return std::nullopt;
}

// A negative repeatPerWord overrides the queue mode with single, but only where a track ends; next
// and previous go by queueLoop.
QueueLoopMode PracticeAudioQueueService::trackEndLoop() const
{
    return m_config.repeatPerWord < 0 ? QueueLoopMode::single : m_config.queueLoop;
}

QString PracticeAudioQueueService::textOf(const PracticeAudioUnit &unit, TrackKind kind) const
{
    return kind == TrackKind::zh ? unit.chinese : unit.english;
}

QString PracticeAudioQueueService::voiceOf(TrackKind kind) const
{
    return kind == TrackKind::zh ? m_chineseVoiceId() : m_englishVoiceId();
}

// State

void PracticeAudioQueueService::moveCursor(qint64 index)
{
    m_cursor = index;
    const QString unitId = m_plan.tracks[index].unitId;
    setCurrentUnitId(unitId);
    setCurrentIndex(unitIndex(unitId).value_or(0));
    // Called on each move, even between two tracks of the same word, when the setters above emit
    // nothing.
    m_onCurrentUnit(unitId);
}

// Prepares the next track while this one plays, and only if the player holds the cursor's track
// and has not finished it: otherwise the queued item would follow the wrong one.
void PracticeAudioQueueService::queueFollowing()
{
    forgetFollowing();
    if (!m_player.joinsItems() || !m_isPlaying || m_playerItemEnded || !isInPlan(m_cursor)
        || m_playerTrackId != m_plan.tracks[m_cursor].id())
        return;
    if (const std::optional<qint64> next = m_plan.nextIndex(m_cursor, trackEndLoop()))
        fetchFollowing(*next);
}

QCoro::Task<void> PracticeAudioQueueService::fetchFollowing(qint64 index)
{
    const TrackRef track = m_plan.tracks[index];
    const auto pause = std::chrono::milliseconds(PracticeQueuePlan::gap(m_plan.tracks[m_cursor], track, m_config));
    const std::optional<QString> playing = m_playerTrackId;
    const QUuid session = m_sessionId;
    const QUuid epoch = m_playEpoch;
    const quint64 generation = m_followingGeneration;
    const Self self(this);
    const std::optional<QUrl> file = co_await ensureAudio(track);
    // Anything that moved, paused or replaced the player's item meanwhile leaves it unqueued; a failed
    // fetch too, which the track's own turn then meets and handles.
    if (!self || !file || m_sessionId != session || m_playEpoch != epoch || m_followingGeneration != generation
        || !m_isPlaying || m_playerItemEnded || m_playerTrackId != playing)
        co_return;
    m_player.queueNext(*file, track.id(), pause);
    // handleTrackEnded compares this note with loadedTrackId to see whether the player went on by
    // itself.
    m_followingTrackId = track.id();
}

// Clears only this side's note and, through the generation, turns away fetches under way; removal
// from the player is left to the pause, rate or removeAll that goes with it.
void PracticeAudioQueueService::forgetFollowing()
{
    m_followingTrackId.reset();
    ++m_followingGeneration;
}

void PracticeAudioQueueService::putInPlayer(const QUrl &file, const QString &trackId)
{
    forgetFollowing();
    m_player.removeAll();
    m_player.enqueue(file, trackId);
    m_playerTrackId = trackId;
    m_playerItemEnded = false;
    refreshBuffering();
}

void PracticeAudioQueueService::emptyPlayer()
{
    forgetFollowing();
    m_player.removeAll();
    m_playerTrackId.reset();
    m_playerItemEnded = false;
    refreshBuffering();
}

void PracticeAudioQueueService::startPlayer()
{
    // Setting the rate plays at it: play() first would start the output once more, at rate 1.
    forgetFollowing();
    // To the player a rate of 0 means paused, so a speed of 0 or less falls back on play().
    if (m_config.speed > 0.0)
        m_player.setRate(float(m_config.speed));
    else
        m_player.play();
    refreshBuffering();
    // Comes after the start, because setting a rate drops a queued item.
    queueFollowing();
}

void PracticeAudioQueueService::renewSession()
{
    m_sessionId = QUuid::createUuid();
    renewEpoch();
}

void PracticeAudioQueueService::renewEpoch()
{
    // Changed before the pause is ended, so the coroutine that wakes from it already sees a new
    // epoch.
    m_playEpoch = QUuid::createUuid();
    endPendingPause();
}

QVariantMap PracticeAudioQueueService::phaseValue() const
{
    return { { QStringLiteral("kind"), practiceQueuePhaseName(m_phase.kind()) },
        { QStringLiteral("message"), m_phase.message() } };
}

bool PracticeAudioQueueService::isBuffering() const
{
    return m_isPlaying && m_player.timeControlStatus() == TimeControlStatus::waitingToPlayAtSpecifiedRate;
}

// Like the setters below, stores first and emits after, and only on a real change, so a slot reads
// the new value and repeats stay silent.
void PracticeAudioQueueService::setPhase(const PlayerPhase &phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void PracticeAudioQueueService::setCurrentUnitId(const std::optional<QString> &unitId)
{
    if (m_currentUnitId == unitId)
        return;
    m_currentUnitId = unitId;
    Q_EMIT currentUnitIdChanged();
}

void PracticeAudioQueueService::setCurrentIndex(qint64 index)
{
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    Q_EMIT currentIndexChanged();
}

void PracticeAudioQueueService::setTotalUnits(qint64 total)
{
    if (m_totalUnits == total)
        return;
    m_totalUnits = total;
    Q_EMIT totalUnitsChanged();
}

void PracticeAudioQueueService::setIsPlaying(bool playing)
{
    if (!playing)
        endPendingPause(); // nothing may start once playback is off
    if (m_isPlaying != playing) {
        m_isPlaying = playing;
        // The watchdog runs only while playback is on: a paused or stopped queue wakes nobody.
        if (playing)
            startWatchdog();
        else
            ++m_watchdogGeneration;
        Q_EMIT isPlayingChanged();
    }
    // Also when the flag did not change: callers may have altered the player, and buffering
    // depends on both.
    refreshBuffering();
}

// m_isBuffering holds the last value announced. The player's state is polled here, so methods that
// touch the player call this afterwards, and the watchdog repeats it while playback is on.
void PracticeAudioQueueService::refreshBuffering()
{
    const bool buffering = isBuffering();
    if (m_isBuffering == buffering)
        return;
    m_isBuffering = buffering;
    Q_EMIT isBufferingChanged();
}

} // namespace lexo
