// The typing drill's groups, items and stream, its observers and line width; its input; its spoken
// prompts. The word timing, the focus timer and the detail card are parts of their own.
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Groups/LibraryWords.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/drills/PracticeWordOrder.h"
#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"
#include "LexoFeatures/Practice/typing/PracticeProficiencyStore.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/audio/AudioPlaybackServicing.h"
#include "LexoServices/audio/KeystrokeSounding.h"
#include "LexoServices/capture/PreviewStreaming.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QHash>
#include <QSet>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace lexo {

// advanceLine() converts the stream's result to Advance by number, so the two enums must keep
// their cases in the same order.
static_assert(int(PracticeViewModel::Advance::blocked) == int(TypingStream::AdvanceResult::blocked));

// proficiency, preview and feedback may be null, and the code here checks each before using it.
// The objects passed by reference must outlive this one.
PracticeViewModel::PracticeViewModel(LibraryWords &library, PracticeArchiveStore &archive,
    PracticeProficiencyStore *proficiency, UserDefaults &defaults, KeystrokeSounding &sounds,
    AudioPlaybackServicing &speaker, PreviewStreaming *preview, Clock &clock, qint64 reflowDebounceMs,
    FeedbackCenter *feedback, QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_archive(archive)
    , m_proficiency(proficiency)
    , m_defaults(defaults)
    , m_cardTags(new CardTagPreferences(defaults, this))
    , m_sounds(sounds)
    , m_speaker(speaker)
    , m_preview(preview)
    , m_clock(clock)
    , m_reflowDebounceMs(reflowDebounceMs)
    , m_feedback(feedback)
    , m_speed(proficiency != nullptr)
    , m_session(library, archive, defaults)
    , m_details(preview, clock)
    , m_reflow(this, clock)
{
    m_session.setOpenGroup([this](QString groupID, DrillSession::Opening, IntentSlot::Ticket ticket) {
        return openGroup(std::move(groupID), ticket);
    });
    connect(&m_session, &DrillSession::left, this, &PracticeViewModel::leaveGroup);
    // The library let go of the account (another user, or the session ended): so does the drill.
    connect(&m_session, &DrillSession::libraryEmptied, this, [this] { (void)resetForSignOut(); });
    connect(&m_session, &DrillSession::libraryChanged, this, &PracticeViewModel::onLibraryChanged);
    // Direct connections run in the order they were made: the stream and the current item are
    // rebuilt first, then the item list is refreshed from them.
    connect(&m_session, &DrillSession::archiveChanged, this, &PracticeViewModel::onArchiveChanged);
    connect(&m_session, &DrillSession::archiveChanged, this, &PracticeViewModel::refreshItemList);
    connect(this, &PracticeViewModel::itemsChanged, this, &PracticeViewModel::refreshItemList);
    // Connected to both signals because an item's content can change while its ID stays the same.
    connect(this, &PracticeViewModel::itemsChanged, this, &PracticeViewModel::currentItemChanged);
    connect(this, &PracticeViewModel::currentItemIDChanged, this, &PracticeViewModel::currentItemChanged);
    connect(this, &PracticeViewModel::currentItemIDChanged, this, &PracticeViewModel::refreshItemList);
    connect(&m_details, &PracticeDetailFollower::currentChanged, this, &PracticeViewModel::currentDetailChanged);
    if (m_proficiency)
        connect(m_proficiency, &PracticeProficiencyStore::recordsChanged, this, &PracticeViewModel::refreshItemList);
    // The store has already put the item back; the user learns why.
    if (m_feedback) {
        connect(&m_archive, &PracticeArchiveStore::archiveChangeRefused, this,
            [this](const ErrorState &error) { m_feedback->error(error.message, LexoIcon::alertTriangle); });
    }
}

PracticeViewModel::~PracticeViewModel() = default;

// MARK: groups, items and the stream

std::optional<PracticeItem> PracticeViewModel::currentItem() const
{
    if (!m_currentItemID)
        return std::nullopt;
    // The ID can briefly name an item that is gone, since setItems() runs before the ID is
    // synchronised; the result is then empty.
    for (const PracticeItem &item : m_items) {
        if (item.id == *m_currentItemID)
            return item;
    }
    return std::nullopt;
}

int PracticeViewModel::masteredCount() const
{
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

// groupID is taken by value because it is still needed after the coroutine has been suspended.
QCoro::Task<> PracticeViewModel::openGroup(QString groupID, IntentSlot::Ticket ticket)
{
    QCoro::Task<bool> loading = m_session.loadWords(groupID, ticket);
    // A newer selection (or leaving for the picker) took over: this one lands nowhere.
    if (!co_await std::move(loading))
        co_return;
    // The items must be in place first, because rebuildStream() makes its chunks from m_items.
    setItems(buildItems(groupID));
    m_details.clear();
    rebuildStream(groupID);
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
    return PracticeItem::fromWords(m_library.wordsByGroup().value(groupID), randomOrder());
}

bool PracticeViewModel::randomOrder() const
{
    return m_defaults.string(LexoSettingsKeys::practiceWordOrder) == rawValue(PracticeWordOrder::random);
}

qint64 PracticeViewModel::repeatCount() const
{
    bool ok = false;
    const qint64 stored = m_defaults.string(LexoSettingsKeys::practiceRepeatCount).value_or(QString()).toLongLong(&ok);
    // Missing, unreadable and smaller values count as 1: "3" gives 3, while "0", "-4" and "abc"
    // give 1.
    return ok && stored >= 2 ? stored : 1;
}

bool PracticeViewModel::speaksOnType() const
{
    // Speaking is on until the setting is first stored; contains() tells an unset key from a
    // stored false.
    return !m_defaults.contains(LexoSettingsKeys::practiceSpeakOnType)
        || m_defaults.boolValue(LexoSettingsKeys::practiceSpeakOnType);
}

void PracticeViewModel::resetSpeed()
{
    m_speed.reset();
    setLiveWPM(std::nullopt);
}

// A groupID is passed only when a group is opened: the group is then remembered and its first
// chunk spoken. Other callers pass none and stay silent. Typing progress is discarded here;
// followLibrary() is the path that carries it over.
void PracticeViewModel::rebuildStream(const std::optional<QString> &groupID)
{
    resetSpeed();
    m_stream = TypingStream::make(
        TypingStream::buildChunks(m_items, repeatCount(), m_archive.archivedIds()), m_maxCharsPerLine);
    Q_EMIT streamReplaced();
    Q_EMIT streamChanged();
    // With nothing to type the session is settled as such, and syncCurrentItemID() clears the
    // current item because there is no stream.
    if (!m_stream) {
        m_session.settle(false);
        syncCurrentItemID();
        return;
    }
    if (groupID)
        m_session.remember(*groupID);
    m_session.settle(true);
    syncCurrentItemID();
    // Chunk indices start over with a new stream, so the old index must be forgotten or the first
    // chunk could pass for one already spoken. The current item is set before this, as speaking
    // needs it.
    m_lastSpokenChunk.reset();
    if (groupID)
        speakChunkIfNeeded();
}

bool PracticeViewModel::showsGroup() const
{
    // An empty group counts as shown because restored or new items can start it again. A group
    // still loading does not, so its items are not built too early.
    return m_session.selectedID()
        && (m_session.state() == DrillSession::State::running || m_session.state() == DrillSession::State::empty);
}

// Building the items anew applies a changed word order. restartStream() keeps the items and only
// cuts the stream again, which is enough for a new repeat count.
void PracticeViewModel::reloadItems()
{
    if (!showsGroup())
        return;
    setItems(buildItems(*m_session.selectedID()));
    rebuildStream(std::nullopt);
}

void PracticeViewModel::restartStream()
{
    if (!showsGroup())
        return;
    rebuildStream(std::nullopt);
}

void PracticeViewModel::leaveGroup()
{
    setItems({});
    m_stream.reset();
    resetSpeed();
    m_lastSpokenChunk.reset();
    m_details.clear();
    resetFocusTimer();
    setCurrentItemID(std::nullopt);
    // Announced last, so that listeners find the items, stream, timer and current ID already
    // cleared.
    Q_EMIT streamReplaced();
    Q_EMIT streamChanged();
}

QCoro::Task<> PracticeViewModel::resetForSignOut()
{
    // QCoro tasks start running when called and this body never suspends, so the work is done on
    // return and the handler in the constructor can drop the task.
    m_session.forgetAccount();
    changeFocus([](TypingFocusTimer &focus) { focus.stopTyping(); });
    m_session.awaitNextAccount();
    co_return;
}

void PracticeViewModel::syncCurrentItemID()
{
    // The current item is derived from the current line, so a step that moves the line or replaces
    // the stream has to call this afterwards.
    setCurrentItemID(m_stream ? m_stream->itemIDForLine(m_stream->currentLine) : std::nullopt);
}

void PracticeViewModel::refreshItemList()
{
    // Without a proficiency store the list gets no speeds, and no item counts as fluent.
    m_itemList.setItems(m_items, m_currentItemID,
        { [this](const QString &id) { return m_archive.isArchived(id); },
            [this](const QString &id) {
                return m_proficiency ? m_proficiency->bestRecentWPM(id) : std::optional<qint64>();
            },
            [this](const QString &id) { return m_proficiency && m_proficiency->isProficient(id); } });
}

void PracticeViewModel::onArchiveChanged()
{
    Q_EMIT masteredCountChanged();
    if (m_session.state() != DrillSession::State::running && m_session.state() != DrillSession::State::empty)
        return;
    const QSet<QString> &archived = m_archive.archivedIds();
    // Must be worked out before rebuildStream(), which moves the current item to the start of the
    // new stream.
    const std::optional<QString> next
        = continuation(m_items, [&archived](const QString &id) { return !archived.contains(id); });
    rebuildStream(std::nullopt);
    if (next && m_stream) {
        // The rebuilt stream begins at its start, so the learner is taken back to the chosen item
        // if it has a word there.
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

// Chooses where typing goes on: the current item if it stays, else the nearest later one that
// does, else the nearest earlier one. With A, B, C, D and C current, losing C gives D, and losing
// both C and D gives B.
std::optional<QString> PracticeViewModel::continuation(
    const QList<PracticeItem> &items, const std::function<bool(const QString &)> &stays) const
{
    if (!m_currentItemID)
        return std::nullopt;
    const qsizetype at = std::find_if(items.cbegin(), items.cend(), [this](const PracticeItem &item) {
        return item.id == *m_currentItemID;
    }) - items.cbegin();
    if (at == items.size())
        return std::nullopt;
    for (qsizetype i = at; i < items.size(); ++i) {
        if (stays(items[i].id))
            return items[i].id;
    }
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (stays(items[i].id))
            return items[i].id;
    }
    return std::nullopt;
}

void PracticeViewModel::onLibraryChanged()
{
    // A group still opening takes the library as it finds it once its words are there.
    if (!m_session.selectedID() || m_session.isOpening())
        return;
    // A running drill is merged with the new items to keep its progress; an empty one has none to
    // lose and is built anew below.
    if (m_session.state() == DrillSession::State::running) {
        followLibrary();
        return;
    }
    // A group with nothing to practise starts once the library holds items of it.
    if (m_session.state() != DrillSession::State::empty)
        return;
    setItems(buildItems(*m_session.selectedID()));
    rebuildStream(std::nullopt);
}

void PracticeViewModel::followLibrary()
{
    // Unset means the change leaves this drill's items as they are, so typing goes on undisturbed.
    std::optional<QList<PracticeItem>> changed = m_session.changedItems(m_items, randomOrder());
    if (!changed)
        return;
    const QSet<QString> &archived = m_archive.archivedIds();
    QSet<QString> staying;
    for (const PracticeItem &item : std::as_const(*changed)) {
        if (!archived.contains(item.id))
            staying.insert(item.id);
    }
    // Searches the old list, where the current item still has its place, but accepts only items
    // that are in the new list and not archived.
    const std::optional<QString> next
        = continuation(m_items, [&staying](const QString &id) { return staying.contains(id); });
    // The old stream is taken out rather than dropped, because takeProgress() reads it further
    // down. Listeners of itemsChanged meanwhile find no stream instead of one made from the old
    // items.
    const std::optional<TypingStream> before = std::exchange(m_stream, std::nullopt);
    setItems(std::move(*changed));
    m_stream = TypingStream::make(TypingStream::buildChunks(m_items, repeatCount(), archived), m_maxCharsPerLine);
    if (!m_stream) {
        resetSpeed();
        Q_EMIT streamReplaced();
        Q_EMIT streamChanged();
        m_session.settle(false);
        syncCurrentItemID();
        return;
    }
    const QHash<qsizetype, qsizetype> kept = before ? m_stream->takeProgress(*before) : QHash<qsizetype, qsizetype>();
    // kept is keyed by the old lines that carried over. If the line being typed is among them the
    // position stands; otherwise typing resumes at the item chosen above.
    if (!(before && kept.contains(before->currentLine)) && next) {
        if (const std::optional<qsizetype> word = TypingStream::firstWordIndex(*next, m_items, repeatCount(), archived))
            m_stream->jumpToWord(*word);
    }
    m_speed.linesMoved(kept);
    syncCurrentItemID();
    // The item under the learner's fingers was spoken when it came up; the next chunk speaks as usual.
    m_lastSpokenChunk = m_stream->currentChunkIndex();
    Q_EMIT streamReplaced();
    Q_EMIT streamChanged();
}

void PracticeViewModel::lineWidthChanged(int charactersPerLine)
{
    // Widths below 2, including zero and negative ones, become 1; 40 stays 40.
    const qsizetype width = charactersPerLine < 2 ? 1 : charactersPerLine;
    if (width == m_maxCharsPerLine) {
        // The view is back at the width in use, so a pending rewrap to another width must not take
        // effect any more.
        m_reflow.cancel();
        return;
    }
    if (!m_stream) {
        // There is nothing to rewrap yet; the next stream is made with this width.
        m_maxCharsPerLine = width;
        return;
    }
    // A delay of zero or less applies the width at once; otherwise the rewrap waits, as resizing
    // can report many widths in a row.
    if (m_reflowDebounceMs <= 0) {
        applyWidth(width);
        return;
    }
    m_reflow.start(std::chrono::milliseconds(m_reflowDebounceMs), [this, width] { applyWidth(width); });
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
    // A different width can still break the text at the same places; the speeds and the view are
    // then left alone.
    if (m_stream->lines == before)
        return;
    m_speed.rewrapped();
    syncCurrentItemID();
    Q_EMIT streamReplaced();
    Q_EMIT streamChanged();
}

// MARK: input and speed

bool PracticeViewModel::typeCharacter(const QString &character)
{
    // An ignored key is reported as matched, so the caller is not told of a typing mistake.
    if (m_session.state() != DrillSession::State::running || !m_stream)
        return true;
    // Line, text and cursor are read before the key is applied, because typing changes the stream
    // and the speed meter needs the place where the key was struck.
    const qsizetype line = m_stream->currentLine;
    const QString text = m_stream->currentLineText();
    const qsizetype cursorBefore = m_stream->currentEngine().cursor;
    const bool wasComplete = m_stream->isCurrentLineComplete();
    const bool matched = m_stream->typeCharacter(character);
    const Instant now = m_clock.now();
    // A stray key after the end of a finished line must not stretch the last word's timing.
    if (!wasComplete)
        recordSpeed(m_speed.keyTyped(*m_stream, line, text, cursorBefore, now));
    // A stray key after the end of a line still counts as activity, although it was kept out of
    // the word timing.
    changeFocus([now](TypingFocusTimer &focus) { focus.keyTyped(now); });
    updateLiveSpeed();
    syncCurrentItemID();
    Q_EMIT linesChanged(int(line), int(line));
    Q_EMIT streamChanged();
    return matched;
}

void PracticeViewModel::backspace()
{
    if (m_session.state() != DrillSession::State::running || !m_stream)
        return;
    // Unlike typing, deleting neither feeds the speed meter nor counts as activity for the focus
    // timer.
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
    if (m_session.state() != DrillSession::State::running || !m_stream)
        return TypingStream::AdvanceResult::blocked;
    const qsizetype before = m_stream->currentLine;
    const TypingStream::AdvanceResult result = m_stream->advanceLine();
    // A blocked line changes nothing further: no speed is recorded and no signal is sent.
    if (result == TypingStream::AdvanceResult::blocked)
        return result;
    recordSpeed(m_speed.lineConfirmed(*m_stream, m_clock.now()));
    // The stream has started over. Word speeds of the finished pass no longer belong to the lines,
    // and the last spoken chunk is forgotten so that a drill with a single chunk, whose index is
    // the same again, is spoken once more.
    if (result == TypingStream::AdvanceResult::refreshed) {
        m_speed.forgetWordSpeeds();
        m_lastSpokenChunk.reset();
    }
    updateLiveSpeed();
    changeFocus([now = m_clock.now()](TypingFocusTimer &focus) { focus.keyTyped(now); });
    // Has to come before speaking, which takes its text from the current item.
    syncCurrentItemID();
    speakChunkIfNeeded();
    if (result == TypingStream::AdvanceResult::refreshed)
        Q_EMIT streamReplaced();
    else
        Q_EMIT linesChanged(int(before), int(m_stream->currentLine));
    Q_EMIT streamChanged();
    // Sent after the other signals, when the new pass is fully in place for listeners.
    if (result == TypingStream::AdvanceResult::refreshed)
        Q_EMIT streamTypedThrough();
    return result;
}

void PracticeViewModel::jumpToLine(int line)
{
    // Lines out of range are ignored, and so is the current line, where a restart would throw away
    // the running timing.
    if (m_session.state() != DrillSession::State::running || !m_stream || line < 0 || line >= m_stream->lines.size()
        || line == m_stream->currentLine)
        return;
    restartAtWord(m_stream->firstWordIndexOfLine(line));
}

void PracticeViewModel::startFromItem(const QString &itemID)
{
    if (m_session.state() != DrillSession::State::running || !m_stream)
        return;
    // An item with no word in the stream, such as an unknown one, leaves the drill where it is.
    if (const std::optional<qsizetype> word
        = TypingStream::firstWordIndex(itemID, m_items, repeatCount(), m_archive.archivedIds()))
        restartAtWord(*word);
}

// Callers must have checked that a stream exists and pass a word index that belongs to it.
void PracticeViewModel::restartAtWord(qsizetype word)
{
    const int before = int(m_stream->currentLine);
    // Timing begun at the old place would otherwise span the jump and give a false speed.
    m_speed.dropTiming();
    m_stream->jumpToWord(word);
    syncCurrentItemID();
    speakChunkIfNeeded();
    const int after = int(m_stream->currentLine);
    // The lines left and entered are reported separately, as those between did not change: a jump
    // from 2 to 9 sends (2, 2) and (9, 9).
    Q_EMIT linesChanged(before, before);
    Q_EMIT linesChanged(after, after);
    Q_EMIT streamChanged();
}

void PracticeViewModel::recordSpeed(const std::optional<TypingSpeedMeter::ItemSpeed> &speed)
{
    // Wall time is used because the record keeps a date, unlike the Instant values used for
    // measuring.
    if (speed && m_proficiency)
        m_proficiency->record(speed->itemID, speed->wordsPerMinute, m_clock.wallNow());
}

void PracticeViewModel::updateLiveSpeed()
{
    // When the meter has no speed to offer, the last one shown stays; resetSpeed() is what clears
    // it.
    if (const std::optional<qint64> speed = m_speed.liveSpeed(m_stream ? &*m_stream : nullptr, m_clock.now()))
        setLiveWPM(*speed);
}

std::optional<qint64> PracticeViewModel::speedOfWord(qsizetype line, qsizetype word) const
{
    return m_speed.speedOfWord(line, word);
}

std::optional<KeyTarget> PracticeViewModel::nextKeyTarget() const
{
    if (!m_stream)
        return std::nullopt;
    // A complete line has no character left to type, so the Enter key that confirms it is the
    // target.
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

void PracticeViewModel::setArchived(const QString &itemID, bool archived)
{
    (void)m_archive.setArchived(itemID, archived);
}

void PracticeViewModel::playKeystrokeSound()
{
    m_sounds.playClick();
}

void PracticeViewModel::playErrorSound()
{
    m_sounds.playError();
}

// MARK: detail card

void PracticeViewModel::loadDetailForCurrentItem()
{
    const std::optional<PracticeItem> item = currentItem();
    // An item without a source word, or one that show() turns down, hides the card so that it does
    // not keep showing another item.
    if (!item || !item->source || !m_details.show(item->id, *item->source)) {
        m_details.hide();
        return;
    }
    m_details.loadSoon();
}

void PracticeViewModel::clearDetail()
{
    m_details.hide();
}

// MARK: focus timer and prompts

template <typename Change> void PracticeViewModel::changeFocus(Change change)
{
    // The copy allows a comparison after whatever change was passed in, so signals go out only for
    // real differences. Changes to m_focus belong in this helper, or listeners would miss them.
    const TypingFocusTimer before = m_focus;
    change(m_focus);
    if (m_focus.recentlyTyping() != before.recentlyTyping())
        Q_EMIT recentlyTypingChanged();
    // Idleness depends on the clock and can flip while the count stands still, so it is compared
    // with the value last announced.
    const bool idle = m_focus.isIdle(m_clock.now());
    if (!m_focus.sameCount(before) || idle != m_focusTimerIdle) {
        m_focusTimerIdle = idle;
        Q_EMIT focusTimerChanged();
    }
}

void PracticeViewModel::tick()
{
    changeFocus([now = m_clock.now()](TypingFocusTimer &focus) { focus.tick(now); });
}

void PracticeViewModel::resetFocusTimer()
{
    changeFocus([](TypingFocusTimer &focus) { focus.reset(); });
}

QString PracticeViewModel::focusTimerText() const
{
    return m_focus.text();
}

bool PracticeViewModel::isFocusTimerIdle() const
{
    return m_focus.isIdle(m_clock.now());
}

void PracticeViewModel::speakChunkIfNeeded()
{
    if (!speaksOnType() || !m_stream || !m_currentItemID)
        return;
    // Several lines can belong to one chunk, so moving between them must not repeat the prompt.
    // speakCurrentItem() skips this check and can repeat it on request.
    const qsizetype chunk = m_stream->currentChunkIndex();
    if (m_lastSpokenChunk == chunk)
        return;
    m_lastSpokenChunk = chunk;
    if (const std::optional<PracticeItem> item = currentItem())
        m_speaker.speak(item->target);
}

// MARK: properties

void PracticeViewModel::setItems(QList<PracticeItem> items)
{
    if (m_items == items)
        return;
    m_items = std::move(items);
    Q_EMIT itemsChanged();
    // The mastered count is taken over m_items, so it can change with the items as well as with
    // the archive.
    Q_EMIT masteredCountChanged();
}

void PracticeViewModel::setCurrentItemID(std::optional<QString> id)
{
    if (m_currentItemID == id)
        return;
    // Stored before the signal, because refreshItemList() runs from it and reads the new ID.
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

} // namespace lexo
