/*
 * Runs the dictation drill: it opens a group, shows one item at a time, judges the typed answer
 * and moves on. DrillSession supplies the group and its state, the cursor holds the items and the
 * index, and SpellingRound holds the round's progress. Changes pass through the private setters
 * and changeRound, which send signals only for what really changed. Moving to another item means
 * setting the index first and then calling enterItem, which starts a new showing, speaks the item
 * if wanted and prepares its detail. Library and archive changes arrive by signal and may move the
 * drill too.
 */
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"

#include "LexoFeatures/Groups/LibraryWords.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/spelling/SpellingAnswer.h"
#include "LexoFeatures/Practice/spelling/SpellingProficiencyStore.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/account/PracticeDetailWarming.h"
#include "LexoServices/audio/AudioPlaybackServicing.h"
#include "LexoServices/capture/PreviewStreaming.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <algorithm>
#include <utility>

namespace lexo {

SpellingViewModel::SpellingViewModel(LibraryWords &library, PracticeArchiveStore &archive,
    SpellingProficiencyStore &proficiency, UserDefaults &defaults, SpellingSettings &settings,
    PreviewStreaming *preview, PracticeDetailWarming *detailWarm, AudioPlaybackServicing &player, Clock &clock,
    FeedbackCenter *feedbackCenter, QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_archive(archive)
    , m_proficiency(proficiency)
    , m_defaults(defaults)
    , m_settings(settings)
    , m_cardTags(new CardTagPreferences(defaults, this))
    , m_detailWarm(detailWarm)
    , m_preview(preview)
    , m_player(player)
    , m_clock(clock)
    , m_feedbackCenter(feedbackCenter)
    , m_session(library, archive, defaults)
    , m_details(preview, clock)
    , m_feedbackDecay(this, clock)
    , m_typingIdle(this, clock)
{
    m_session.setOpenGroup([this](QString groupID, DrillSession::Opening, IntentSlot::Ticket ticket) {
        return openGroup(std::move(groupID), ticket);
    });
    connect(&m_session, &DrillSession::left, this, &SpellingViewModel::leaveGroup);
    // The library let go of the account (another user, or the session ended): so does the drill.
    connect(&m_session, &DrillSession::libraryEmptied, this, [this] { (void)resetForSignOut(); });
    connect(&m_session, &DrillSession::libraryChanged, this, &SpellingViewModel::libraryChanged);
    connect(&m_session, &DrillSession::archiveChanged, this, &SpellingViewModel::archiveChanged);
    connect(&m_proficiency, &SpellingProficiencyStore::recordsChanged, this, &SpellingViewModel::proficiencyChanged);
    // The modules depend on the current item's content type, so progress that changes the item may
    // change the layout as well.
    connect(this, &SpellingViewModel::progressChanged, this, &SpellingViewModel::layoutChanged);
    for (const auto signal : { &SpellingViewModel::itemsChanged, &SpellingViewModel::progressChanged,
             &SpellingViewModel::proficiencyChanged, &SpellingViewModel::indexChanged })
        connect(this, signal, this, &SpellingViewModel::refreshItemList);
    // Notifies on every assignment: the panel reloads its detail each time an item is entered.
    connect(&m_details, &PracticeDetailFollower::currentAssigned, this, &SpellingViewModel::currentDetailChanged);
    connect(&m_details, &PracticeDetailFollower::kickoffPendingChanged, this,
        &SpellingViewModel::detailKickoffPendingChanged);
    connect(&m_settings, &SpellingSettings::infoLayoutJSONChanged, this, &SpellingViewModel::layoutChanged);
}

SpellingViewModel::~SpellingViewModel() = default;

// MARK: Derived values

const QSet<QString> &SpellingViewModel::mastered() const
{
    return m_archive.archivedIds();
}

// The mastered ids are passed in at each call, so the answer follows the archive without a copy
// that could go stale.
std::optional<PracticeItem> SpellingViewModel::currentItem() const
{
    return m_cursor.current(mastered());
}

DetailContentType SpellingViewModel::currentContentType() const
{
    // With no item showing, the layout for words stands in.
    const std::optional<PracticeItem> item = currentItem();
    return item ? item->kind() : DetailContentType::word;
}

SpellingInfoConfigSet SpellingViewModel::currentConfigSet() const
{
    return m_settings.configSet();
}

QList<SpellingInfoModule> SpellingViewModel::currentModules() const
{
    return currentConfigSet().modules(currentContentType());
}

bool SpellingViewModel::layoutShowsTarget() const
{
    return currentModules().contains(SpellingInfoModule::target);
}

QStringList SpellingViewModel::currentModuleNames() const
{
    QStringList names;
    for (const SpellingInfoModule module : currentModules())
        names.append(rawValue(module));
    return names;
}

void SpellingViewModel::refreshItemList()
{
    // currentItemIDText() gives an empty string when nothing shows; the list takes that as no
    // current item.
    const QString currentID = currentItemIDText();
    m_itemList.setItems(m_cursor.items(), currentID.isEmpty() ? std::nullopt : std::optional<QString>(currentID),
        { [this](const QString &id) { return m_archive.isArchived(id); },
            [this](const QString &id) { return std::optional<qint64>(m_proficiency.cleanDayCount(id)); },
            [this](const QString &id) { return m_proficiency.isProficient(id); } });
}

qint64 SpellingViewModel::activeCount() const
{
    return m_cursor.activeCount(mastered());
}

qint64 SpellingViewModel::correctThisRoundCount() const
{
    // An item spelled right may have been archived afterwards. It stays in the round's set but is
    // left out here: five right answers with two of them archived since give 3.
    return std::ranges::count_if(m_round.correct(), [this](const QString &id) { return !m_archive.isArchived(id); });
}

qint64 SpellingViewModel::currentPosition() const
{
    return m_cursor.position(mastered());
}

// MARK: Group and item list

QCoro::Task<> SpellingViewModel::openGroup(QString groupID, IntentSlot::Ticket ticket)
{
    // Only the newest selection lands; the library observer keeps still until it has (the session
    // is opening), or else a first load of the group's words would enter (and speak) its first item
    // a second time.
    QCoro::Task<bool> loading = m_session.loadWords(groupID, ticket);
    if (!co_await std::move(loading))
        co_return;

    // The items go in before the index, because firstAvailable() looks through the cursor's new
    // items.
    setItems(buildItems(groupID));
    setIndex(m_cursor.firstAvailable(mastered()));
    setInputText({});
    clearFeedback();
    // restart() empties the round but keeps the count of completed rounds, which therefore runs on
    // from group to group.
    changeRound([](SpellingRound &round) { round.restart(); });
    m_details.clear();
    // A group without items is settled as not running and is not passed to remember(); nothing is
    // entered or spoken.
    if (m_cursor.items().isEmpty()) {
        m_session.settle(false);
        co_return;
    }
    m_session.remember(groupID);
    m_session.settle(true);
    enterItem();
    warmDetails();
    primeDetails();
}

void SpellingViewModel::reloadItems()
{
    const DrillSession::State state = m_session.state();
    // In the other states, such as while a group is opening, the list is left alone; openGroup
    // builds it itself.
    if ((state != DrillSession::State::empty && state != DrillSession::State::running) || !m_session.selectedID())
        return;
    const std::optional<PracticeItem> current = currentItem();
    setItems(buildItems(*m_session.selectedID()));
    // The item showing is found again by id, because its place may differ in the rebuilt order.
    // The input, the feedback and the round stay untouched, and enterItem is not called, so
    // nothing is spoken again. If the item is gone, the first available one takes its place.
    const std::optional<qint64> kept = current ? m_cursor.indexOf(current->id) : std::nullopt;
    setIndex(kept.value_or(m_cursor.firstAvailable(mastered())));
    warmDetails();
}

void SpellingViewModel::leaveGroup()
{
    setItems({});
    setIndex(0);
    setInputText({});
    clearFeedback();
    changeRound([](SpellingRound &round) { round.restart(); });
    // The detail is hidden as well as cleared, since no item remains to show one for.
    m_details.hide();
    m_details.clear();
}

QCoro::Task<> SpellingViewModel::resetForSignOut()
{
    m_session.forgetAccount();
    m_typingIdle.cancel();
    setRecentlyTyping(false);
    // reset() also zeroes the completed rounds, which leaving a group with restart() does not.
    changeRound([](SpellingRound &round) { round.reset(); });
    m_session.awaitNextAccount();
    // Nothing is awaited before this point, so the whole reset has run by the time the call
    // returns, and a caller may drop the task.
    co_return;
}

QList<PracticeItem> SpellingViewModel::buildItems(const QString &groupID) const
{
    // An unknown group id yields an empty list, which the callers treat as a group without items.
    return PracticeItem::fromWords(m_library.wordsByGroup().value(groupID), m_settings.randomOrder());
}

// MARK: Answering

void SpellingViewModel::updateInput(const QString &text)
{
    setInputText(text);
    noteTyping();
}

void SpellingViewModel::submit()
{
    const std::optional<PracticeItem> item = currentItem();
    if (!isSpelling() || !item)
        return;
    const SpellingAnswer::Outcome outcome = SpellingAnswer::compare(m_inputText, item->target);
    const bool correct = outcome.kind == SpellingAnswer::Outcome::Kind::correct;
    // The layout and the available ids are read before the round changes and before advance()
    // moves the index, so the judgement concerns the item that was answered.
    const bool showsTarget = layoutShowsTarget();
    const QList<QString> availableIDs = m_cursor.availableIDs(mastered());
    const QSet<QString> available(availableIDs.cbegin(), availableIDs.cend());
    // The answer is judged before any advance, because enterItem resets the first try. For
    // example, with A and B available and A already right, a right answer for B completes the
    // round: the count rises by one and the set is emptied.
    changeRound([&](SpellingRound &round) {
        if (round.judge(item->id, correct, showsTarget, available))
            m_proficiency.recordClean(item->id, m_clock.wallNow());
    });
    switch (outcome.kind) {
    // Only the matched part is spoken here, while a wrong answer speaks the whole target. In both
    // cases the item stays and its first try is used up.
    case SpellingAnswer::Outcome::Kind::partial:
        setFeedback(Feedback::partial);
        setInputText({});
        speak(outcome.matched);
        break;
    case SpellingAnswer::Outcome::Kind::wrong:
        setFeedback(Feedback::wrong);
        setInputText({});
        speak(item->target);
        break;
    case SpellingAnswer::Outcome::Kind::correct:
        setFeedback(Feedback::correct);
        setInputText({});
        // Repeating stays in the same showing: enterItem is not called, so another right answer
        // earns no clean day.
        if (m_settings.repeatsOnCorrect())
            speak(item->target);
        else
            advance();
        break;
    }
}

// Applies `change` to the round and then compares it with a copy taken before, so listeners run
// only when the whole change is done. With a single available item, a right answer fills the set
// and empties it again within one change: roundsCompletedChanged is sent, but
// correctThisRoundChanged is not.
template <typename Change> void SpellingViewModel::changeRound(Change change)
{
    const SpellingRound before = m_round;
    change(m_round);
    if (m_round.firstAttemptDone() != before.firstAttemptDone())
        Q_EMIT firstAttemptDoneChanged();
    if (m_round.answerRevealed() != before.answerRevealed())
        Q_EMIT answerRevealedThisEncounterChanged();
    if (m_round.completed() != before.completed())
        Q_EMIT roundsCompletedChanged();
    if (m_round.correct() != before.correct()) {
        Q_EMIT correctThisRoundChanged();
        Q_EMIT progressChanged();
    }
}

void SpellingViewModel::skip()
{
    if (!isSpelling())
        return;
    // The feedback is cleared by hand, because advance() leaves it standing; that is what lets the
    // `correct` mark outlast the move to the next item in submit().
    clearFeedback();
    setInputText({});
    advance();
}

void SpellingViewModel::replay()
{
    if (const std::optional<PracticeItem> item = currentItem())
        speak(item->target);
}

void SpellingViewModel::markAnswerRevealed()
{
    changeRound([](SpellingRound &round) { round.revealAnswer(); });
}

void SpellingViewModel::jumpTo(const QString &itemID)
{
    if (!isSpelling() || m_archive.isArchived(itemID))
        return;
    const std::optional<qint64> found = m_cursor.indexOf(itemID);
    if (!found)
        return;
    // The index moves first, since enterItem speaks and loads whatever item is current. Jumping to
    // the item already showing starts a new showing of it, with a fresh first try.
    setIndex(*found);
    setInputText({});
    clearFeedback();
    enterItem();
}

void SpellingViewModel::toggleArchived(const QString &itemID)
{
    (void)runToggleArchived(itemID);
}

// The id is taken by value: the coroutine may outlive the caller's string while it waits for the
// archive.
QCoro::Task<> SpellingViewModel::runToggleArchived(QString itemID)
{
    // The drill follows through its archive observer.
    QCoro::Task<> setting = m_archive.setArchived(itemID, !m_archive.isArchived(itemID));
    co_await std::move(setting);
}

void SpellingViewModel::enterItem()
{
    // The round is reset before anything is spoken or loaded, so the new showing starts with no
    // try made and no answer revealed.
    changeRound([](SpellingRound &round) { round.enterItem(); });
    if (m_settings.speaksOnAppear()) {
        if (const std::optional<PracticeItem> item = currentItem())
            speak(item->target);
    }
    loadDetails();
}

void SpellingViewModel::advance()
{
    // When the cursor has no next item, the index and the current showing stay as they are.
    if (const std::optional<qint64> next = m_cursor.next(mastered())) {
        setIndex(*next);
        enterItem();
    }
}

void SpellingViewModel::setFeedback(Feedback feedback)
{
    setFeedbackValue(feedback);
    m_feedbackDecay.start(feedbackDecay, [this] { setFeedbackValue(Feedback::none); });
}

void SpellingViewModel::clearFeedback()
{
    // The pending decay is cancelled too, or it could wipe feedback set later before its time.
    m_feedbackDecay.cancel();
    setFeedbackValue(Feedback::none);
}

void SpellingViewModel::noteTyping()
{
    setRecentlyTyping(true);
    m_typingIdle.start(typingIdle, [this] { setRecentlyTyping(false); });
}

void SpellingViewModel::speak(const QString &text)
{
    m_player.speak(text);
}

// MARK: Observers

void SpellingViewModel::archiveChanged()
{
    // Sent before the early returns, since the counts depend on the archive even when the item
    // showing is not affected.
    Q_EMIT progressChanged();
    const qint64 index = m_cursor.index();
    if (!isSpelling() || index < 0 || index >= m_cursor.items().size())
        return;
    if (!m_archive.isArchived(m_cursor.items().at(index).id))
        return;
    // If nothing else is available the index stays, and so do the input and the feedback.
    if (const std::optional<qint64> next = m_cursor.next(mastered())) {
        setIndex(*next);
        setInputText({});
        clearFeedback();
        enterItem();
    }
}

void SpellingViewModel::libraryChanged()
{
    // While a group is opening, openGroup enters the first item itself; acting here as well would
    // enter it twice.
    if (m_session.isOpening() || !m_session.selectedID())
        return;
    if (isSpelling()) {
        followLibrary();
        return;
    }
    // The drill is not running but a group is selected, for instance one that was empty when
    // opened. Once it has words, the drill starts here with its first available item.
    QList<PracticeItem> items = buildItems(*m_session.selectedID());
    if (items.isEmpty())
        return;
    setItems(std::move(items));
    setIndex(m_cursor.firstAvailable(mastered()));
    m_session.settle(true);
    enterItem();
    warmDetails();
}

void SpellingViewModel::followLibrary()
{
    std::optional<QList<PracticeItem>> changed = m_session.changedItems(m_cursor.items(), m_settings.randomOrder());
    if (!changed)
        return;
    // The old order and index are kept, because setItems replaces them and the search below needs
    // to know what followed the item that left.
    const QList<PracticeItem> earlier = m_cursor.items();
    const qint64 index = m_cursor.index();
    QSet<QString> ids;
    for (const PracticeItem &item : std::as_const(*changed))
        ids.insert(item.id);
    // Right answers for items that left are dropped. This alone completes no round; that is
    // checked only when a right answer is judged.
    changeRound([&ids](SpellingRound &round) { round.keepOnly(ids); });
    if (changed->isEmpty()) {
        setItems({});
        setIndex(0);
        setInputText({});
        clearFeedback();
        m_details.hide();
        m_session.settle(false);
        return;
    }
    setItems(std::move(*changed));
    if (index >= 0 && index < earlier.size()) {
        if (const std::optional<qint64> kept = m_cursor.indexOf(earlier[index].id)) {
            // The learner goes on where they were, answer and all.
            setIndex(*kept);
            warmDetails();
            return;
        }
    }
    // The item showing left: the next one after it that stayed, round the list as answering goes.
    std::optional<qint64> next;
    // Take [A, B, C, D] with C showing at index 2, and C and D removed. Step 1 looks at (2 + 1) %
    // 4 = 3, D, which is not found; step 2 wraps to 0 and finds A. An empty earlier list skips the
    // loop, so the remainder is never taken by zero, and a negative index counts as 0.
    for (qint64 step = 1; step <= earlier.size() && !next; ++step) {
        const QString &id = earlier[(std::max<qint64>(index, 0) + step) % earlier.size()].id;
        if (!m_archive.isArchived(id))
            next = m_cursor.indexOf(id);
    }
    // When none of the earlier items can be used, the first available item of the new list is
    // taken.
    setIndex(next.value_or(m_cursor.firstAvailable(mastered())));
    setInputText({});
    clearFeedback();
    enterItem();
    warmDetails();
}

// MARK: Word details

WordDetailViewModel *SpellingViewModel::prepareDetail()
{
    const std::optional<PracticeItem> item = currentItem();
    if (!item || !item->source)
        return nullptr;
    // This only shows the detail for the item; loading it is left to loadDetails() or
    // loadDetailNow().
    return m_details.show(item->id, *item->source);
}

void SpellingViewModel::loadDetails()
{
    // A load still waiting for the item shown before is dropped first, so that quick moves through
    // the list do not set off its request.
    m_details.cancelKickoff();
    if (!prepareDetail()) {
        m_details.hide();
        return;
    }
    // The detail is fetched only if a module shown for this content type needs it; otherwise it
    // waits for loadDetailNow().
    if (std::ranges::any_of(currentModules(), &SpellingInfoModules::needsWordDetail))
        m_details.loadSoon();
}

void SpellingViewModel::loadDetailNow()
{
    if (WordDetailViewModel *detail = prepareDetail())
        detail->load();
}

void SpellingViewModel::warmDetails()
{
    if (!m_detailWarm || m_cursor.items().isEmpty())
        return;
    // All content types of the active layout are asked, not just the current item's, because the
    // upcoming items may be of another kind.
    if (!currentConfigSet().activeConfig().modulesByType.needsWordDetail())
        return;
    QList<QString> ids;
    for (const PracticeItem &item : m_cursor.upcoming(mastered())) {
        // Items whose source already has its detail ready are left out; an item without a source
        // is still included.
        if (!item.source || !item.source->detailReady)
            ids.append(item.id);
    }
    m_detailWarm->warm(ids);
}

void SpellingViewModel::primeDetails()
{
    if (m_preview)
        m_preview->prime(m_cursor.availableIDs(mastered()));
}

void SpellingViewModel::refreshDetails()
{
    // The current item's detail comes first, then the upcoming ones; the showing goes on, with its
    // first try and input unchanged.
    loadDetails();
    warmDetails();
}

// MARK: QML readers

QString SpellingViewModel::currentItemIDText() const
{
    const std::optional<PracticeItem> item = currentItem();
    return item ? item->id : QString();
}

// MARK: Setters

void SpellingViewModel::setFeedbackValue(Feedback feedback)
{
    if (m_feedback == feedback)
        return;
    m_feedback = feedback;
    Q_EMIT feedbackChanged();
}

void SpellingViewModel::setInputText(const QString &text)
{
    if (m_inputText == text)
        return;
    m_inputText = text;
    Q_EMIT inputTextChanged();
}

void SpellingViewModel::setRecentlyTyping(bool typing)
{
    if (m_recentlyTyping == typing)
        return;
    m_recentlyTyping = typing;
    Q_EMIT recentlyTypingChanged();
}

void SpellingViewModel::setItems(QList<PracticeItem> items)
{
    // If the cursor reports no change, no signal goes out and the item list is not rebuilt.
    if (!m_cursor.setItems(std::move(items)))
        return;
    Q_EMIT itemsChanged();
    Q_EMIT progressChanged();
}

void SpellingViewModel::setIndex(qint64 index)
{
    if (!m_cursor.setIndex(index))
        return;
    Q_EMIT indexChanged();
    // The position and the current item follow from the index, so progress is announced with it;
    // through progressChanged the layout is announced too.
    Q_EMIT progressChanged();
}

} // namespace lexo
