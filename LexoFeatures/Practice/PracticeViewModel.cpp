// The typing drill's groups, items and stream, its observers and line width; its input, word timing
// and detail card; its focus timer and spoken prompts.
#include "LexoFeatures/Practice/PracticeViewModel.h"

#include "LexoFeatures/Practice/PracticeGroupChoice.h"

#include "LexoDesignSystem/Ambient/AmbientEventKind.h"
#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Practice/KeyboardLayout.h"
#include "LexoFeatures/Practice/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/PracticeGroupLoad.h"
#include "LexoFeatures/Practice/PracticeProficiencyStore.h"
#include "LexoFeatures/Practice/PracticeWordOrder.h"
#include "LexoFeatures/Practice/TypingText.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/audio/AudioPlaybackServicing.h"
#include "LexoServices/audio/KeystrokeSounding.h"
#include "LexoServices/capture/PreviewStreaming.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <random>

namespace lexo {

// The public enums mirror the internal ones and are converted by number, as advanceLine() does
// with its result. Reordering one side alone would silently change meanings; each assertion checks
// a single value, so keep the whole lists in step.
static_assert(int(PracticeViewModel::State::typing) == int(PracticeSessionState::typing));
static_assert(int(PracticeViewModel::Advance::blocked) == int(TypingStream::AdvanceResult::blocked));

namespace {

using namespace std::chrono_literals;

// Idle after this long without a key: the focus timer stops counting.
constexpr std::chrono::milliseconds kPracticeIdleAfter = 8s;
// `recentlyTyping` ends after this long without a key.
constexpr std::chrono::milliseconds kPracticeRecentFor = 5s;
// A word whose detail is generated on demand is requested once its item stayed this long.
constexpr std::chrono::milliseconds kPracticeDetailKickoff = 800ms;

// Words per minute of `chars` characters in `seconds`, five characters a word, halves away from zero.
qint64 practiceWPM(qsizetype chars, double seconds)
{
    // For example, 4 characters in 1.6 s are 0.8 words in 0.0267 minutes, which gives 30. The
    // division needs `seconds` above zero, which each caller checks first.
    return std::llround(double(chars) / 5.0 / (seconds / 60.0));
}

QString practiceWordKey(qsizetype line, qsizetype word)
{
    return QString(QString::number(line) + u':' + QString::number(word));
}

double practiceSeconds(std::chrono::milliseconds span)
{
    return double(span.count()) / 1000.0;
}

} // namespace

// The proficiency store, the preview and the feedback centre may be null; speeds are then not
// recorded, details not loaded and refused archive changes not announced. The constructor only
// wires up observers, and no group is loaded until start() or selectGroup().
PracticeViewModel::PracticeViewModel(LibraryViewModel &library, PracticeArchiveStore &archive,
    PracticeProficiencyStore *proficiency, UserDefaults &defaults, KeystrokeSounding &sounds,
    AudioPlaybackServicing &speaker, PreviewStreaming *preview, Clock &clock, qint64 reflowDebounceMs,
    FeedbackCenter *feedback, QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_archive(archive)
    , m_proficiency(proficiency)
    , m_defaults(defaults)
    , m_sounds(sounds)
    , m_speaker(speaker)
    , m_preview(preview)
    , m_clock(clock)
    , m_reflowDebounceMs(reflowDebounceMs)
    , m_feedback(feedback)
    , m_ambient(std::make_unique<AmbientResponder>(clock))
{
    connect(&m_archive, &PracticeArchiveStore::archivedIdsChanged, this, &PracticeViewModel::onArchiveChanged);
    // Connected after onArchiveChanged(), and Qt calls slots in the order of connection, so the
    // list is refreshed once the stream has settled on its current item. It also serves the cases
    // in which that method returns early.
    connect(&m_archive, &PracticeArchiveStore::archivedIdsChanged, this, &PracticeViewModel::refreshItemList);
    connect(this, &PracticeViewModel::itemsChanged, this, &PracticeViewModel::refreshItemList);
    connect(this, &PracticeViewModel::itemsChanged, this, &PracticeViewModel::currentItemChanged);
    connect(this, &PracticeViewModel::currentItemIDChanged, this, &PracticeViewModel::currentItemChanged);
    connect(this, &PracticeViewModel::currentItemIDChanged, this, &PracticeViewModel::refreshItemList);
    connect(&m_defaults.observer(), &UserDefaultsObserver::valueChanged, this, [this](const QString &key) {
        if (key == LexoSettingsKeys::cardTagPrefs)
            Q_EMIT cardTagPrefsJSONChanged();
    });
    if (m_proficiency)
        connect(m_proficiency, &PracticeProficiencyStore::recordsChanged, this, &PracticeViewModel::refreshItemList);
    // The store has already put the item back; the user learns why.
    if (m_feedback) {
        connect(&m_archive, &PracticeArchiveStore::archiveChangeRefused, this,
            [this](const ErrorState &error) { m_feedback->error(error.message, LexoIcon::alertTriangle); });
    }
    // The observer is a plain callback that nothing here removes, so the guarded pointer turns a
    // call after this object's end into a no-op.
    m_library.store()->addContentObserver([self = QPointer<PracticeViewModel>(this)] {
        if (self)
            self->onLibraryChanged();
    });
}

PracticeViewModel::~PracticeViewModel() = default;

// MARK: groups, items and the stream

std::optional<QString> PracticeViewModel::selectedGroupName() const
{
    return PracticeGroupChoice::nameOf(m_availableGroups, m_selectedGroupID);
}

std::optional<PracticeItem> PracticeViewModel::currentItem() const
{
    // None also when the id is set but its item has left the list, as happens for a moment in
    // backToGroupPicker(), which empties the items before it clears the id.
    if (!m_currentItemID)
        return std::nullopt;
    for (const PracticeItem &item : m_items) {
        if (item.id == *m_currentItemID)
            return item;
    }
    return std::nullopt;
}

int PracticeViewModel::masteredCount() const
{
    // Counts within the open group's items only; archived ids of other groups play no part.
    return int(std::count_if(
        m_items.cbegin(), m_items.cend(), [this](const PracticeItem &item) { return m_archive.isArchived(item.id); }));
}

double PracticeViewModel::sessionAccuracy() const
{
    return m_stream ? m_stream->liveAccuracy() : 1.0;
}

int PracticeViewModel::wordIndexInChunk() const
{
    return m_stream ? int(m_stream->wordIndexInChunk()) : 0;
}

bool PracticeViewModel::isCurrentLineComplete() const
{
    return m_stream && m_stream->isCurrentLineComplete();
}

void PracticeViewModel::start()
{
    (void)runStart();
}

QCoro::Task<> PracticeViewModel::runStart()
{
    // A start in the middle of a drill changes nothing, so the user's place in the stream survives
    // it.
    if (m_sessionState == PracticeSessionState::typing)
        co_return;
    // The slot is shared with runSelectGroup(), so a group picked while the groups are still
    // loading takes over from this opening.
    const IntentSlot::Ticket ticket = m_sessionIntent.begin();
    setSessionState(PracticeSessionState::loadingGroups);
    // The loader decides how the start ends and reports through these callbacks: it fills the
    // group list, then either leaves the user at the picker or opens a group by the same path as a
    // manual selection.
    PracticeGroupLoad::Opening opening {
        .listGroups = [this](QList<LibraryGroupResponse> groups) { setAvailableGroups(std::move(groups)); },
        .noGroup = [this] { setSessionState(PracticeSessionState::pickingGroup); },
        .openGroup = [this](QString groupID) { return runSelectGroup(std::move(groupID)); },
    };
    QCoro::Task<> opened = PracticeGroupLoad::open(m_library, m_defaults, ticket, std::move(opening));
    co_await std::move(opened);
}

void PracticeViewModel::selectGroup(const QString &groupID)
{
    (void)runSelectGroup(groupID);
}

QCoro::Task<> PracticeViewModel::runSelectGroup(QString groupID)
{
    const IntentSlot::Ticket ticket = m_sessionIntent.begin();
    // Set before the words are loaded, so the selection shows at once while the old stream stays
    // until the load is done.
    setSelectedGroupID(groupID);
    QCoro::Task<bool> loading = PracticeGroupLoad::words(m_archive, m_library, groupID, ticket);
    // A newer selection (or leaving for the picker) took over: this one lands nowhere.
    if (!co_await std::move(loading))
        co_return;
    setItems(buildItems(groupID));
    // The current detail is let go before the cache, since the cache owns the object it points to
    // and hands it over for deletion.
    clearDetail();
    clearDetailCache();
    // Passing the id marks a group opened by selection: it is remembered as the last group and its
    // first item is spoken. The other callers pass none and get neither.
    rebuildStream(groupID);
    // Archived items are left out, since they are not typed in this stream.
    if (m_preview) {
        QList<QString> ids;
        for (const PracticeItem &item : std::as_const(m_items)) {
            if (!m_archive.isArchived(item.id))
                ids.append(item.id);
        }
        m_preview->prime(ids);
    }
}

QList<PracticeItem> PracticeViewModel::buildItems(const QString &groupID) const
{
    // Any stored value other than the random one, or no value, keeps the group's own order.
    return PracticeItem::fromWords(m_library.store()->wordsByGroup().value(groupID),
        m_defaults.string(LexoSettingsKeys::practiceWordOrder) == rawValue(PracticeWordOrder::random));
}

qint64 PracticeViewModel::repeatCount() const
{
    bool ok = false;
    const qint64 stored = m_defaults.string(LexoSettingsKeys::practiceRepeatCount).value_or(QString()).toLongLong(&ok);
    // The count is stored as text. A missing value, one that is not a number, and anything below 2
    // all mean a single pass: "3" gives 3, while "0", "-4" and "abc" give 1.
    return ok && stored >= 2 ? stored : 1;
}

bool PracticeViewModel::speaksOnType() const
{
    // An absent key counts as on; only a stored false silences the prompts.
    return !m_defaults.contains(LexoSettingsKeys::practiceSpeakOnType)
        || m_defaults.boolValue(LexoSettingsKeys::practiceSpeakOnType);
}

void PracticeViewModel::resetSpeed()
{
    // Clears both measures kept while typing: the running totals behind the live speed, and the
    // per-word speeds, open word and chunk tally, whose line and chunk numbers belong to one
    // particular stream.
    m_typedWordChars = 0;
    m_typedWordSeconds = 0;
    setLiveWPM(std::nullopt);
    m_wordSpeeds.clear();
    m_activeWord.reset();
    m_chunkTally.reset();
}

// Starts typing over from the first line, with the current items, repeat count, archive and line
// width. Both stream signals go out before the state and the current item are updated, so a
// listener must not expect those to match the new stream yet.
void PracticeViewModel::rebuildStream(const std::optional<QString> &groupID)
{
    resetSpeed();
    m_stream = TypingStream::make(
        TypingStream::buildChunks(m_items, repeatCount(), m_archive.archivedIds()), m_maxCharsPerLine);
    Q_EMIT streamReplaced();
    Q_EMIT streamChanged();
    // Reached when the items leave no stream to type. The group is then not stored as the last
    // one, and a current item id is cleared.
    if (!m_stream) {
        setSessionState(PracticeSessionState::empty);
        syncCurrentItemID();
        return;
    }
    if (groupID)
        m_defaults.setValue(LexoSettingsKeys::practiceLastGroupID, *groupID);
    setSessionState(PracticeSessionState::typing);
    syncCurrentItemID();
    // Chunk numbers restart with the new stream, so an old number could wrongly suppress a prompt.
    // After a rebuild without a group id nothing is spoken here, and the next confirmed line
    // speaks its chunk even if that is still the same one.
    m_lastSpokenChunk.reset();
    if (groupID)
        speakChunkIfNeeded();
}

// Rebuilds the items from the library, which applies a changed word order, and then the stream. It
// does nothing while groups load or the picker is shown, where no drill is open to replace.
void PracticeViewModel::reloadItems()
{
    if (!m_selectedGroupID
        || (m_sessionState != PracticeSessionState::typing && m_sessionState != PracticeSessionState::empty))
        return;
    setItems(buildItems(*m_selectedGroupID));
    rebuildStream(std::nullopt);
}

// Keeps the items and their order, unlike reloadItems(), and rebuilds only the stream, which is
// enough for a changed repeat count.
void PracticeViewModel::restartStream()
{
    if (!m_selectedGroupID
        || (m_sessionState != PracticeSessionState::typing && m_sessionState != PracticeSessionState::empty))
        return;
    rebuildStream(std::nullopt);
}

void PracticeViewModel::backToGroupPicker()
{
    // A selection still loading would otherwise open its group behind the picker.
    m_sessionIntent.cancel();
    // Items, stream and speeds go before the state changes, so whoever reacts to the picker's
    // state finds nothing left of the old group.
    setItems({});
    m_stream.reset();
    resetSpeed();
    m_lastSpokenChunk.reset();
    clearDetail();
    clearDetailCache();
    resetFocusTimer();
    setSelectedGroupID(std::nullopt);
    setSessionState(PracticeSessionState::pickingGroup);
    setCurrentItemID(std::nullopt);
    Q_EMIT streamReplaced();
    Q_EMIT streamChanged();
}

// Has no suspension point: a QCoro task starts at once, so everything is reset by the time the
// call returns. The groups are emptied as well, which going back to the picker alone does not do.
QCoro::Task<> PracticeViewModel::resetForSignOut()
{
    backToGroupPicker();
    setRecentlyTyping(false);
    setAvailableGroups({});
    co_return;
}

void PracticeViewModel::syncCurrentItemID()
{
    // The current item follows from the current line, so this must run after every step that may
    // move the line. Without a stream there is no current item.
    setCurrentItemID(m_stream ? m_stream->itemIDForLine(m_stream->currentLine) : std::nullopt);
}

void PracticeViewModel::refreshItemList()
{
    m_itemList.setItems(m_items, m_currentItemID,
        { [this](const QString &id) { return isArchived(id); },
            [this](const QString &id) {
                return m_proficiency ? m_proficiency->bestRecentWPM(id) : std::optional<qint64>();
            },
            [this](const QString &id) { return isProficient(id); } });
}

// Rebuilds the stream when an item is archived or restored, and puts the user back near the place
// they had, since a rebuild alone would return to the first line.
void PracticeViewModel::onArchiveChanged()
{
    Q_EMIT masteredCountChanged();
    if (m_sessionState != PracticeSessionState::typing && m_sessionState != PracticeSessionState::empty)
        return;
    const QSet<QString> &archived = m_archive.archivedIds();
    std::optional<QString> next;
    // The position of the current item, or the item count when there is none or it is no longer
    // listed; the searches below are then skipped.
    const qsizetype at = m_currentItemID ? std::find_if(m_items.cbegin(), m_items.cend(),
                                               [this](const PracticeItem &item) { return item.id == *m_currentItemID; })
            - m_items.cbegin()
                                         : m_items.size();
    if (at < m_items.size()) {
        // The search starts at the current item itself, so it stays current when another item was
        // archived. Otherwise the next one still in the drill is taken, and failing that the
        // nearest one before. With A, B, C, D and C just archived, that is D, or B if D is
        // archived too.
        for (qsizetype i = at; i < m_items.size() && !next; ++i) {
            if (!archived.contains(m_items[i].id))
                next = m_items[i].id;
        }
        for (qsizetype i = at - 1; i >= 0 && !next; --i) {
            if (!archived.contains(m_items[i].id))
                next = m_items[i].id;
        }
    }
    // Only after `next` is chosen, because the rebuild moves the current item id to the new
    // stream's first line.
    rebuildStream(std::nullopt);
    if (next && m_stream) {
        // The word index is counted with the same items, repeat count and archive as the stream
        // was just built from; with other values it would point at a different word.
        if (const std::optional<qsizetype> word
            = TypingStream::firstWordIndex(*next, m_items, repeatCount(), m_archive.archivedIds())) {
            m_stream->jumpToWord(*word);
            syncCurrentItemID();
            const int line = int(m_stream->currentLine);
            Q_EMIT linesChanged(line, line);
            Q_EMIT streamChanged();
        }
    }
}

void PracticeViewModel::onLibraryChanged()
{
    // A drill in progress is not swapped under the user's hands; later reloads pick the change up.
    // In the empty state, words new to the group can open the drill from here.
    if (m_sessionState == PracticeSessionState::typing || !m_selectedGroupID)
        return;
    setItems(buildItems(*m_selectedGroupID));
    rebuildStream(std::nullopt);
}

void PracticeViewModel::lineWidthChanged(int charactersPerLine)
{
    // Widths below 2, negative ones included, become 1, so the stream is not asked to wrap at zero
    // or less.
    const qsizetype width = charactersPerLine < 2 ? 1 : charactersPerLine;
    if (width == m_maxCharsPerLine) {
        // Back at the width in use: with 40, then 60, then 40 again within the delay, the waiting
        // change to 60 is dropped and nothing wraps.
        m_reflowIntent.cancel();
        return;
    }
    if (!m_stream) {
        // Nothing to wrap yet; the next rebuildStream() uses the stored width.
        m_maxCharsPerLine = width;
        return;
    }
    if (m_reflowDebounceMs <= 0) {
        applyWidth(width);
        return;
    }
    (void)runReflow(width);
}

QCoro::Task<> PracticeViewModel::runReflow(qsizetype width)
{
    // Each new width begins a new ticket, so of several resizes in a row only the last one to wait
    // out the full delay is applied.
    const IntentSlot::Ticket ticket = m_reflowIntent.begin();
    Clock &clock = m_clock;
    QCoro::Task<> sleeping = clock.sleepFor(std::chrono::milliseconds(m_reflowDebounceMs));
    co_await std::move(sleeping);
    if (ticket.isCurrent())
        applyWidth(width);
}

void PracticeViewModel::applyWidth(qsizetype width)
{
    if (width == m_maxCharsPerLine)
        return;
    m_maxCharsPerLine = width;
    if (!m_stream)
        return;
    const QStringList before = m_stream->lines;
    m_stream->reflow(width);
    // A new width often breaks the lines in the same places. Leaving here keeps the word speeds
    // and the word being timed, which stay valid as long as the lines do.
    if (m_stream->lines == before)
        return;
    // These are keyed by line and word, and the same numbers now name other words. The running
    // totals are kept, so the live speed carries on across the change.
    m_wordSpeeds.clear();
    m_activeWord.reset();
    m_chunkTally.reset();
    syncCurrentItemID();
    Q_EMIT streamReplaced();
    Q_EMIT streamChanged();
}

// MARK: input and speed

bool PracticeViewModel::typeCharacter(const QString &character)
{
    // Reports a match when no drill is running, so the caller does not treat the key as a typing
    // mistake.
    if (m_sessionState != PracticeSessionState::typing || !m_stream)
        return true;
    // Line, text, cursor and completeness are read before the key is handed over, because the
    // stream may change them. The word timing needs the position at which the key was struck.
    const qsizetype line = m_stream->currentLine;
    const QString text = m_stream->currentLineText();
    const qsizetype cursorBefore = m_stream->currentEngine().cursor;
    const bool wasComplete = m_stream->isCurrentLineComplete();
    const bool matched = m_stream->typeCharacter(character);
    // A stray key after the end of a finished line must not stretch the last word's timing.
    if (!wasComplete) {
        beginWordTiming(line, text, cursorBefore);
        m_lastCharAt = m_clock.now();
    }
    noteActivity();
    updateLiveSpeed();
    syncCurrentItemID();
    Q_EMIT linesChanged(int(line), int(line));
    Q_EMIT streamChanged();
    return matched;
}

// Does not count as activity: deleting alone neither starts the focus timer nor keeps it from
// going idle. The word being timed also runs on, so corrections cost speed.
void PracticeViewModel::backspace()
{
    if (m_sessionState != PracticeSessionState::typing || !m_stream)
        return;
    m_stream->backspace();
    syncCurrentItemID();
    const int line = int(m_stream->currentLine);
    Q_EMIT linesChanged(line, line);
    Q_EMIT streamChanged();
}

PracticeViewModel::Advance PracticeViewModel::advanceLine()
{
    return Advance(confirmLine());
}

TypingStream::AdvanceResult PracticeViewModel::confirmLine()
{
    if (m_sessionState != PracticeSessionState::typing || !m_stream)
        return TypingStream::AdvanceResult::blocked;
    // Kept for the signal below, since a successful advance moves the current line.
    const qsizetype before = m_stream->currentLine;
    const TypingStream::AdvanceResult result = m_stream->advanceLine();
    if (result == TypingStream::AdvanceResult::blocked)
        return result;
    // The line's last word has no following word whose first key would end it, so confirming the
    // line does. The time of the last key goes along, so that a pause before confirming is not
    // counted.
    finishActiveWord(m_clock.now(), m_lastCharAt);
    // Must come after the last word was finished, which stores a speed of its own; cleared
    // earlier, that speed would show up on the refreshed lines. Forgetting the spoken chunk lets
    // the new round speak its first item again.
    if (result == TypingStream::AdvanceResult::refreshed) {
        m_wordSpeeds.clear();
        m_lastSpokenChunk.reset();
    }
    updateLiveSpeed();
    noteActivity();
    syncCurrentItemID();
    // Relies on the current item id having just been updated, since that is the item it speaks.
    speakChunkIfNeeded();
    if (result == TypingStream::AdvanceResult::refreshed)
        Q_EMIT streamReplaced();
    else
        Q_EMIT linesChanged(int(before), int(m_stream->currentLine));
    Q_EMIT streamChanged();
    return result;
}

void PracticeViewModel::jumpToLine(int line)
{
    // Clicking the current line is ignored, so the typing already done on it is not thrown away.
    if (m_sessionState != PracticeSessionState::typing || !m_stream || line < 0 || line >= m_stream->lines.size()
        || line == m_stream->currentLine)
        return;
    restartAtWord(m_stream->firstWordIndexOfLine(line));
}

void PracticeViewModel::startFromItem(const QString &itemID)
{
    if (m_sessionState != PracticeSessionState::typing || !m_stream)
        return;
    if (const std::optional<qsizetype> word
        = TypingStream::firstWordIndex(itemID, m_items, repeatCount(), m_archive.archivedIds()))
        restartAtWord(*word);
}

// Needs a stream, which both callers check. The open word is dropped without being counted, as the
// time spent jumping is not typing time, and the chunk's tally starts from nothing.
void PracticeViewModel::restartAtWord(qsizetype word)
{
    const int before = int(m_stream->currentLine);
    m_activeWord.reset();
    m_chunkTally.reset();
    m_stream->jumpToWord(word);
    syncCurrentItemID();
    speakChunkIfNeeded();
    const int after = int(m_stream->currentLine);
    // Two separate signals, because the two lines may lie far apart and those between them have
    // not changed.
    Q_EMIT linesChanged(before, before);
    Q_EMIT linesChanged(after, after);
    Q_EMIT streamChanged();
}

// Starts the clock of a word, but only for a key struck at the word's first character; keys on
// spaces or inside a word leave the running timing alone. In "ab cd", cursor 3 follows a space and
// matches the range that starts at 3, so word 1 begins.
void PracticeViewModel::beginWordTiming(qsizetype line, const QString &text, qsizetype cursorBefore)
{
    const QStringList characters = TypingText::characters(text);
    if (cursorBefore < 0 || cursorBefore >= characters.size() || characters[cursorBefore] == u" ")
        return;
    if (cursorBefore > 0 && characters[cursorBefore - 1] != u" ")
        return;
    const QList<TypingStream::WordRange> ranges = TypingStream::wordRanges(text);
    const auto found = std::find_if(ranges.cbegin(), ranges.cend(),
        [cursorBefore](const TypingStream::WordRange &range) { return range.start == cursorBefore; });
    if (found == ranges.cend())
        return;
    const Instant now = m_clock.now();
    // The previous word ends where this one starts, so its time includes the space between them.
    // It therefore covers as many intervals as the word has characters, and no last key is needed
    // to correct it.
    finishActiveWord(now, std::nullopt);
    m_activeWord = ActiveWord { line, found - ranges.cbegin(), cursorBefore, now, found->length };
}

void PracticeViewModel::finishActiveWord(Instant end, std::optional<Instant> lastChar)
{
    if (!m_activeWord)
        return;
    // Takes the word out and clears the member in one step, so no word is counted twice.
    const ActiveWord word = *std::exchange(m_activeWord, std::nullopt);
    double elapsed = practiceSeconds(end - word.start);
    const qsizetype n = word.length;
    if (lastChar && n >= 2) {
        // First to last keystroke spans n - 1 intervals of an n-character word.
        const double span = practiceSeconds(*lastChar - word.start);
        // Scales the measured span up to n intervals. A 4-letter word with its last key 1.2 s
        // after the first gets 1.2 * 4 / 3 = 1.6 s, or 30 words per minute. A one-letter word, or
        // a span of zero, keeps the plain time up to `end`.
        if (span > 0)
            elapsed = span * double(n) / double(n - 1);
    }
    if (elapsed <= 0 || n <= 0)
        return;
    m_typedWordChars += n;
    m_typedWordSeconds += elapsed;
    const qint64 speed = practiceWPM(n, elapsed);
    // A very slow word can round to 0; it is not shown a speed but still counts in the totals and
    // the tally.
    if (speed > 0)
        m_wordSpeeds.insert(practiceWordKey(word.line, word.index), speed);
    addToTally(word.line, word.index, n, elapsed);
}

// Collects the timed words of one chunk and, once all its words are there, records a speed for the
// chunk's item. A chunk that was jumped into or left halfway is thus not recorded until every word
// of it has been timed in one tally.
void PracticeViewModel::addToTally(qsizetype line, qsizetype word, qsizetype chars, double seconds)
{
    if (!m_proficiency || !m_stream || line < 0 || line >= m_stream->lines.size())
        return;
    const qsizetype chunk = m_stream->lineOwner[line];
    // Typing has moved to another chunk, so an unfinished tally of the former one is discarded.
    if (!m_chunkTally || m_chunkTally->chunkIndex != chunk)
        m_chunkTally = ChunkTally { chunk, m_stream->itemIDOfChunk(chunk).value_or(QString()), {} };
    // Keyed by word, so a word timed a second time replaces its first window and does not add to
    // the number compared below.
    m_chunkTally->windows.insert(practiceWordKey(line, word), TallyWindow { chars, seconds });
    // An unknown word count becomes -1, which no size equals, so nothing is recorded for such a
    // chunk.
    if (m_chunkTally->windows.size() != m_stream->tokenCountOfChunk(chunk).value_or(-1))
        return;
    const ChunkTally tally = *std::exchange(m_chunkTally, std::nullopt);
    qsizetype totalChars = 0;
    double totalSeconds = 0;
    for (const TallyWindow &window : tally.windows) {
        totalChars += window.chars;
        totalSeconds += window.seconds;
    }
    if (totalChars < 1 || totalSeconds <= 0)
        return;
    // The speed of the whole chunk comes from the summed characters and times, not from an average
    // of word speeds, so long words weigh more.
    const qint64 speed = practiceWPM(totalChars, totalSeconds);
    // Only the first chunk of a run of repeats counts.
    if (m_stream->isFirstOfRun(chunk) && speed > 0)
        m_proficiency->record(tally.itemID, speed, m_clock.wallNow());
}

// Adds the part of the open word typed so far to the finished words. With 10 characters in 3 s
// done and 2 more typed in 0.6 s, that is 12 in 3.6 s, or 40 words per minute.
void PracticeViewModel::updateLiveSpeed()
{
    qsizetype chars = m_typedWordChars;
    double seconds = m_typedWordSeconds;
    if (m_activeWord && m_stream && m_activeWord->line < m_stream->engines.size()) {
        const qsizetype typed = m_stream->engines[m_activeWord->line].cursor - m_activeWord->startIndex;
        // After deleting back to the word's start there are no characters to add, yet its time
        // still counts.
        if (typed >= 1)
            chars += typed;
        seconds += practiceSeconds(m_clock.now() - m_activeWord->start);
    }
    // Under one second in total the figure would jump wildly with each key, so the previous value,
    // or none, stays.
    if (chars >= 1 && seconds >= 1.0)
        setLiveWPM(practiceWPM(chars, seconds));
}

std::optional<qint64> PracticeViewModel::speedOfWord(qsizetype line, qsizetype word) const
{
    const auto found = m_wordSpeeds.constFind(practiceWordKey(line, word));
    if (found == m_wordSpeeds.constEnd())
        return std::nullopt;
    return *found;
}

QVariant PracticeViewModel::wordSpeed(int line, int word) const
{
    const std::optional<qint64> speed = speedOfWord(line, word);
    // An invalid variant reaches QML as undefined, which tells a word not yet timed from one with
    // a speed.
    return speed ? QVariant(*speed) : QVariant();
}

std::optional<KeyTarget> PracticeViewModel::nextKeyTarget() const
{
    if (!m_stream)
        return std::nullopt;
    // A finished line expects no further character; the key to press is the one that confirms it.
    if (m_stream->isCurrentLineComplete())
        return KeyTarget { QStringLiteral("enter"), false, std::nullopt };
    const std::optional<QString> expected = m_stream->expectedCharacter();
    return expected ? KeyboardLayout::target(*expected) : std::nullopt;
}

void PracticeViewModel::speakCurrentItem()
{
    if (const std::optional<PracticeItem> item = currentItem())
        m_speaker.speak(item->target);
}

void PracticeViewModel::speak(const QString &text)
{
    m_speaker.speak(text);
}

QString PracticeViewModel::cardTagPrefsJSON() const
{
    const QString stored = m_defaults.string(LexoSettingsKeys::cardTagPrefs).value_or(QString());
    // Falls back to an empty JSON object, so that the reader can parse the result without a
    // special case.
    return stored.isEmpty() ? QStringLiteral("{}") : stored;
}

void PracticeViewModel::setArchived(const QString &itemID, bool archived)
{
    (void)m_archive.setArchived(itemID, archived);
}

bool PracticeViewModel::isArchived(const QString &itemID) const
{
    return m_archive.isArchived(itemID);
}

void PracticeViewModel::playKeystrokeSound()
{
    m_sounds.playClick();
}

void PracticeViewModel::playErrorSound()
{
    m_sounds.playError();
}

QVariant PracticeViewModel::bestWPM(const QString &itemID) const
{
    if (!m_proficiency)
        return {};
    const std::optional<qint64> best = m_proficiency->bestRecentWPM(itemID);
    return best ? QVariant(*best) : QVariant();
}

bool PracticeViewModel::isProficient(const QString &itemID) const
{
    return m_proficiency && m_proficiency->isProficient(itemID);
}

// MARK: detail card

void PracticeViewModel::loadDetailForCurrentItem()
{
    // Stops the waiting request of the item just left, so paging quickly through items does not
    // generate a detail for each.
    m_detailIntent.cancel();
    const std::optional<PracticeItem> item = currentItem();
    if (!item || !item->source || !m_preview) {
        setCurrentDetail(nullptr);
        return;
    }
    // One detail object per item is kept while the group is open, so returning to an item finds
    // what was already loaded. These objects are children of this view model and are released by
    // clearDetailCache().
    WordDetailViewModel *detail = m_detailCache.value(item->id);
    if (!detail) {
        detail = new WordDetailViewModel(*item->source, *m_preview, this);
        m_detailCache.insert(item->id, detail);
    }
    setCurrentDetail(detail);
    // A finished detail is fetched at once; one that has yet to be generated waits for the delay
    // in runDetailKickoff().
    if (item->source->detailReady)
        startDetailLoad(detail);
    else
        (void)runDetailKickoff();
}

void PracticeViewModel::startDetailLoad(WordDetailViewModel *detail)
{
    // Asks the detail's own word and not the list's item, as a cached detail may have become ready
    // since the item was built.
    if (detail->word().detailReady)
        detail->fetchDetail();
    else
        detail->startStream();
}

QCoro::Task<> PracticeViewModel::runDetailKickoff()
{
    const IntentSlot::Ticket ticket = m_detailIntent.begin();
    Clock &clock = m_clock;
    QCoro::Task<> sleeping = clock.sleepFor(kPracticeDetailKickoff);
    co_await std::move(sleeping);
    // The current detail is read after the wait. It still belongs to the same item, because both
    // methods that replace it cancel this ticket first.
    if (ticket.isCurrent() && m_currentDetail)
        startDetailLoad(m_currentDetail);
}

void PracticeViewModel::clearDetail()
{
    m_detailIntent.cancel();
    setCurrentDetail(nullptr);
}

void PracticeViewModel::clearDetailCache()
{
    // Deletion is put off to the event loop, since bindings or pending signals may still be using
    // the objects. Call clearDetail() first, so the current pointer does not outlive its object.
    for (WordDetailViewModel *detail : std::as_const(m_detailCache))
        detail->deleteLater();
    m_detailCache.clear();
}

// MARK: focus timer and prompts

void PracticeViewModel::noteActivity()
{
    m_lastActivity = m_clock.now();
    setRecentlyTyping(true);
    // The first key starts the countdown. Once it has finished, typing does not start another
    // until resetFocusTimer() clears the finished flag.
    if (!m_pomodoroRunning && !m_pomodoroFinished)
        setFocusTimer(focusTimerSeconds, true, false);
    emitFocusTimerIfIdleChanged();
}

// Takes one unit off the countdown per call, so it keeps time only when called once a second. The
// countdown pauses when the last key is more than 8 s back and goes on from the same value at the
// next key.
void PracticeViewModel::tick()
{
    const Instant now = m_clock.now();
    if (m_recentlyTyping && (!m_lastActivity || now - *m_lastActivity > kPracticeRecentFor))
        setRecentlyTyping(false);
    if (m_pomodoroRunning && !m_pomodoroFinished && m_lastActivity && now - *m_lastActivity <= kPracticeIdleAfter) {
        const int remaining = m_pomodoroRemaining - 1;
        // At 1 remaining, the next step gives 0, and the timer ends as finished and no longer
        // running.
        if (remaining < 1)
            setFocusTimer(0, false, true);
        else
            setFocusTimer(remaining, true, false);
    }
    emitFocusTimerIfIdleChanged();
}

void PracticeViewModel::resetFocusTimer()
{
    m_lastActivity.reset();
    setFocusTimer(focusTimerSeconds, false, false);
    emitFocusTimerIfIdleChanged();
}

QString PracticeViewModel::focusTimerText() const
{
    // The seconds are padded to two digits: 65 gives "1:05".
    return QStringLiteral("%1:%2").arg(m_pomodoroRemaining / 60).arg(m_pomodoroRemaining % 60, 2, 10, QLatin1Char('0'));
}

bool PracticeViewModel::isFocusTimerIdle() const
{
    // Only a running timer can be idle; before the first key and after the end this is false.
    return m_pomodoroRunning && m_lastActivity && m_clock.now() - *m_lastActivity > kPracticeIdleAfter;
}

void PracticeViewModel::emitMilestone()
{
    m_ambient->emit(AmbientEventKind::milestone);
}

// Speaks an item once when typing reaches its chunk, however many lines the chunk takes up. The
// caller must have updated the current item id first, or the previous item would be spoken.
void PracticeViewModel::speakChunkIfNeeded()
{
    if (!speaksOnType() || !m_stream || !m_currentItemID)
        return;
    const qsizetype chunk = m_stream->currentChunkIndex();
    // An unset value equals no chunk, so after a reset even the same chunk is spoken again.
    if (m_lastSpokenChunk == chunk)
        return;
    m_lastSpokenChunk = chunk;
    if (const std::optional<PracticeItem> item = currentItem())
        m_speaker.speak(item->target);
}

// MARK: properties

QVariantList PracticeViewModel::availableGroupsValue() const
{
    QVariantList out;
    for (const LibraryGroupResponse &group : m_availableGroups)
        out.append(LibraryViewModel::groupValue(group));
    return out;
}

QVariant PracticeViewModel::selectedGroupIDValue() const
{
    return m_selectedGroupID ? QVariant(*m_selectedGroupID) : QVariant();
}

QVariant PracticeViewModel::selectedGroupNameValue() const
{
    const std::optional<QString> name = selectedGroupName();
    return name ? QVariant(*name) : QVariant();
}

QVariant PracticeViewModel::currentItemIDValue() const
{
    return m_currentItemID ? QVariant(*m_currentItemID) : QVariant();
}

QVariant PracticeViewModel::currentItemValue() const
{
    const std::optional<PracticeItem> item = currentItem();
    return item ? item->qmlValue() : QVariant();
}

QVariant PracticeViewModel::liveWPMValue() const
{
    return m_liveWPM ? QVariant(*m_liveWPM) : QVariant();
}

QVariant PracticeViewModel::nextKeyTargetValue() const
{
    const std::optional<KeyTarget> target = nextKeyTarget();
    if (!target)
        return {};
    return QVariantMap { { QStringLiteral("keyID"), target->keyID },
        { QStringLiteral("needsShift"), target->needsShift },
        { QStringLiteral("shiftKeyID"), target->shiftKeyID ? QVariant(*target->shiftKeyID) : QVariant() } };
}

void PracticeViewModel::setSessionState(PracticeSessionState state)
{
    if (m_sessionState == state)
        return;
    m_sessionState = state;
    Q_EMIT sessionStateChanged();
}

void PracticeViewModel::setAvailableGroups(QList<LibraryGroupResponse> groups)
{
    if (m_availableGroups == groups)
        return;
    m_availableGroups = std::move(groups);
    Q_EMIT availableGroupsChanged();
    // The selected group's name is looked up in this list, so it can change with the list while
    // the id stays the same.
    Q_EMIT selectedGroupIDChanged();
}

void PracticeViewModel::setSelectedGroupID(std::optional<QString> id)
{
    if (m_selectedGroupID == id)
        return;
    m_selectedGroupID = std::move(id);
    Q_EMIT selectedGroupIDChanged();
}

void PracticeViewModel::setItems(QList<PracticeItem> items)
{
    if (m_items == items)
        return;
    m_items = std::move(items);
    Q_EMIT itemsChanged();
    // The count is taken over the items, so it can change with them even if the archive has not.
    Q_EMIT masteredCountChanged();
}

void PracticeViewModel::setCurrentItemID(std::optional<QString> id)
{
    if (m_currentItemID == id)
        return;
    m_currentItemID = std::move(id);
    Q_EMIT currentItemIDChanged();
}

void PracticeViewModel::setLiveWPM(std::optional<qint64> wpm)
{
    if (m_liveWPM == wpm)
        return;
    m_liveWPM = wpm;
    Q_EMIT liveWPMChanged();
}

void PracticeViewModel::setRecentlyTyping(bool typing)
{
    if (m_recentlyTyping == typing)
        return;
    m_recentlyTyping = typing;
    Q_EMIT recentlyTypingChanged();
}

void PracticeViewModel::setCurrentDetail(WordDetailViewModel *detail)
{
    if (m_currentDetail == detail)
        return;
    m_currentDetail = detail;
    Q_EMIT currentDetailChanged();
}

void PracticeViewModel::setFocusTimer(int remaining, bool running, bool finished)
{
    if (m_pomodoroRemaining == remaining && m_pomodoroRunning == running && m_pomodoroFinished == finished)
        return;
    m_pomodoroRemaining = remaining;
    m_pomodoroRunning = running;
    m_pomodoroFinished = finished;
    Q_EMIT focusTimerChanged();
}

// Idleness comes about by time passing, without any setter being called. The last announced value
// is kept, so a signal goes out only when it flips.
void PracticeViewModel::emitFocusTimerIfIdleChanged()
{
    const bool idle = isFocusTimerIdle();
    if (idle == m_focusTimerIdle)
        return;
    m_focusTimerIdle = idle;
    Q_EMIT focusTimerChanged();
}

} // namespace lexo
