/*
 * Runs a spelling drill over one group's words: it loads the group, keeps a position in the items,
 * judges typed answers and moves past archived items. Selecting a group fills m_items and m_index
 * and then enters an item, which resets the per-encounter flags, may speak the word and prepares
 * its detail. submit records an attempt before it advances, because advancing resets those flags.
 * Changes in the archive, proficiency records, library and settings arrive through observers.
 * Waiting coroutines hold a ticket, so a newer call or a cancel leaves the older one without
 * effect.
 */
#include "LexoFeatures/Practice/SpellingViewModel.h"

#include "LexoFeatures/Practice/PracticeGroupChoice.h"

#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Practice/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/PracticeGroupLoad.h"
#include "LexoFeatures/Practice/SpellingProficiencyStore.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/account/PracticeDetailWarming.h"
#include "LexoServices/audio/AudioPlaybackServicing.h"
#include "LexoServices/capture/PreviewStreaming.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QPointer>

#include <algorithm>
#include <random>
#include <utility>

namespace lexo {

SpellingViewModel::SpellingViewModel(LibraryViewModel &library, PracticeArchiveStore &archive,
    SpellingProficiencyStore &proficiency, UserDefaults &defaults, PreviewStreaming *preview,
    PracticeDetailWarming *detailWarm, AudioPlaybackServicing &player, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_archive(archive)
    , m_proficiency(proficiency)
    , m_defaults(defaults)
    , m_preview(preview)
    , m_detailWarm(detailWarm)
    , m_player(player)
    , m_clock(clock)
{
    connect(&m_archive, &PracticeArchiveStore::archivedIdsChanged, this, &SpellingViewModel::archiveChanged);
    connect(&m_proficiency, &SpellingProficiencyStore::recordsChanged, this, &SpellingViewModel::proficiencyChanged);
    // The modules in use depend on the current item's content type, so progress also announces a
    // layout change.
    connect(this, &SpellingViewModel::progressChanged, this, &SpellingViewModel::layoutChanged);
    // The item list shows the items, the current row, archived state and clean days, so it is
    // rebuilt on each signal that can alter one of them.
    for (const auto signal : { &SpellingViewModel::itemsChanged, &SpellingViewModel::progressChanged,
             &SpellingViewModel::proficiencyChanged, &SpellingViewModel::indexChanged })
        connect(this, signal, this, &SpellingViewModel::refreshItemList);
    connect(&m_defaults.observer(), &UserDefaultsObserver::valueChanged, this, [this](const QString &key) {
        // layoutChanged also follows every progress change, while infoLayoutEdited is emitted just
        // for a change of the stored layout.
        if (key == LexoSettingsKeys::spellingInfoLayout) {
            Q_EMIT layoutChanged();
            Q_EMIT infoLayoutEdited();
        } else if (key == LexoSettingsKeys::cardTagPrefs) {
            Q_EMIT cardTagPrefsJSONChanged();
        } else if (key == LexoSettingsKeys::spellingEnterBehavior) {
            Q_EMIT enterBehaviorChanged();
        } else if (key == LexoSettingsKeys::spellingSpeakOnAppear) {
            Q_EMIT speakOnAppearChanged();
        }
    });
    // The library keeps its observers for its whole life; this one goes quiet with the model.
    m_library.store()->addContentObserver([self = QPointer<SpellingViewModel>(this)] {
        if (self)
            self->libraryChanged();
    });
}

SpellingViewModel::~SpellingViewModel() = default;

// MARK: Derived values

std::optional<PracticeItem> SpellingViewModel::currentItem() const
{
    if (m_index < 0 || m_index >= m_items.size())
        return std::nullopt;
    // The index can rest on an archived item, for instance when all items are archived, so a valid
    // index alone does not mean there is a current item.
    const PracticeItem &item = m_items.at(m_index);
    if (m_archive.isArchived(item.id))
        return std::nullopt;
    return item;
}

DetailContentType SpellingViewModel::currentContentType() const
{
    const std::optional<PracticeItem> item = currentItem();
    return item ? item->kind() : DetailContentType::word;
}

SpellingInfoConfigSet SpellingViewModel::currentConfigSet() const
{
    // Decoded from the settings on every call, so there is no cached copy to keep in step with an
    // edited layout.
    return SpellingInfoConfigSet::decoded(m_defaults.string(LexoSettingsKeys::spellingInfoLayout).value_or(QString()));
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
    const QString currentID = currentItemIDText();
    m_itemList.setItems(m_items, currentID.isEmpty() ? std::nullopt : std::optional<QString>(currentID),
        { [this](const QString &id) { return isArchived(id); },
            [this](const QString &id) { return std::optional<qint64>(cleanDayCount(id)); },
            [this](const QString &id) { return isProficient(id); } });
}

QString SpellingViewModel::infoLayoutJSON() const
{
    return m_defaults.string(LexoSettingsKeys::spellingInfoLayout).value_or(QString());
}

void SpellingViewModel::setInfoLayoutJSON(const QString &json)
{
    // Emits nothing itself: the settings observer connected in the constructor reports the change,
    // as it does for the other stored options.
    m_defaults.setValue(LexoSettingsKeys::spellingInfoLayout, json);
}

QString SpellingViewModel::enterBehavior() const
{
    return m_defaults.string(LexoSettingsKeys::spellingEnterBehavior).value_or(rawValue(EnterBehavior::next));
}

void SpellingViewModel::setEnterBehavior(const QString &behavior)
{
    m_defaults.setValue(LexoSettingsKeys::spellingEnterBehavior, behavior);
}

void SpellingViewModel::setSpeakOnAppear(bool speak)
{
    m_defaults.setValue(LexoSettingsKeys::spellingSpeakOnAppear, speak);
}

QString SpellingViewModel::cardTagPrefsJSON() const
{
    const QString stored = m_defaults.string(LexoSettingsKeys::cardTagPrefs).value_or(QString());
    // An unset or empty preference becomes an empty JSON object, so readers get text that parses.
    return stored.isEmpty() ? QStringLiteral("{}") : stored;
}

std::optional<QString> SpellingViewModel::selectedGroupName() const
{
    return PracticeGroupChoice::nameOf(m_availableGroups, m_selectedGroupID);
}

qint64 SpellingViewModel::activeCount() const
{
    return std::ranges::count_if(m_items, [this](const PracticeItem &item) { return !isArchived(item.id); });
}

qint64 SpellingViewModel::correctThisRoundCount() const
{
    // An id stays in the set when its item is archived mid-round, so archived ones are left out
    // while counting.
    return std::ranges::count_if(m_correctThisRound, [this](const QString &id) { return !isArchived(id); });
}

// Counts the active items before the index, so the position is zero-based and ignores archived
// ones. With items A, B and C, B archived and the index on C, the result is 1.
qint64 SpellingViewModel::currentPosition() const
{
    const qint64 end = std::clamp<qint64>(m_index, 0, totalCount());
    return std::count_if(
        m_items.cbegin(), m_items.cbegin() + end, [this](const PracticeItem &item) { return !isArchived(item.id); });
}

bool SpellingViewModel::isArchived(const QString &itemID) const
{
    return m_archive.isArchived(itemID);
}

qint64 SpellingViewModel::cleanDayCount(const QString &itemID) const
{
    return m_proficiency.cleanDayCount(itemID);
}

bool SpellingViewModel::isProficient(const QString &itemID) const
{
    return m_proficiency.isProficient(itemID);
}

// MARK: Group and item list

void SpellingViewModel::start()
{
    (void)runStart();
}

QCoro::Task<> SpellingViewModel::runStart()
{
    // A drill already running is left as it is, so starting again does not lose its position or
    // input.
    if (m_state == State::spelling)
        co_return;
    const IntentSlot::Ticket ticket = m_selection.begin();
    setState(State::loadingGroups);
    // The opening logic reports back through these callbacks. openGroup leads to runSelectGroup,
    // which takes a new ticket from the same slot and so replaces the one taken above.
    PracticeGroupLoad::Opening opening {
        .listGroups = [this](QList<LibraryGroupResponse> groups) { setAvailableGroups(std::move(groups)); },
        .noGroup = [this] { setState(State::pickingGroup); },
        .openGroup = [this](QString groupID) { return runSelectGroup(std::move(groupID)); },
    };
    QCoro::Task<> opened = PracticeGroupLoad::open(m_library, m_defaults, ticket, std::move(opening));
    co_await std::move(opened);
}

void SpellingViewModel::selectGroup(const QString &groupID)
{
    (void)runSelectGroup(groupID);
}

// The id is taken by value because the coroutine still needs it after the load, when a caller's
// reference might be gone.
QCoro::Task<> SpellingViewModel::runSelectGroup(QString groupID)
{
    // Only the newest selection lands; the library observer keeps still until it has, or else a first
    // load of the group's words would enter (and speak) its first item a second time.
    const IntentSlot::Ticket ticket = m_selection.begin();
    m_selecting = true;
    setSelectedGroupID(groupID);
    QCoro::Task<bool> loading = PracticeGroupLoad::words(m_archive, m_library, groupID, ticket);
    // A load that does not succeed ends here, before the items, index and input are touched.
    if (!co_await std::move(loading))
        co_return;
    m_selecting = false;

    setItems(buildItems(groupID));
    setIndex(firstAvailableIndex());
    setInputText({});
    clearFeedback();
    setCorrectThisRound({});
    // Details of the previous group are dropped before enterItem creates one for the new first
    // item.
    clearDetailCache();
    // An empty group stays selected, so libraryChanged can start the drill once words arrive; the
    // group is not stored as the last one practised.
    if (m_items.isEmpty()) {
        setState(State::empty);
        co_return;
    }
    m_defaults.setValue(LexoSettingsKeys::practiceLastGroupID, groupID);
    setState(State::spelling);
    enterItem();
    warmDetails();
    primeDetails();
}

void SpellingViewModel::reloadItems()
{
    if ((m_state != State::empty && m_state != State::spelling) || !m_selectedGroupID)
        return;
    // The current item is noted before the list is replaced, because afterwards the old index may
    // point at a different word.
    const std::optional<PracticeItem> current = currentItem();
    setItems(buildItems(*m_selectedGroupID));
    // The item is found again by id, which works when words were added or removed or the order
    // changed. If it is gone, or there was none, the first active item takes its place.
    const auto kept = current
        ? std::ranges::find_if(m_items, [&current](const PracticeItem &item) { return item.id == current->id; })
        : m_items.end();
    setIndex(kept != m_items.end() ? kept - m_items.begin() : firstAvailableIndex());
    warmDetails();
}

void SpellingViewModel::reset()
{
    // Cancelling the selection keeps a group load still in progress from filling the drill after
    // the reset.
    m_selection.cancel();
    m_selecting = false;
    setItems({});
    setIndex(0);
    setInputText({});
    clearFeedback();
    setCorrectThisRound({});
    setSelectedGroupID(std::nullopt);
    setState(State::pickingGroup);
    m_detailKickoff.cancel();
    setDetailKickoffPending(false);
    setCurrentDetail(nullptr);
    clearDetailCache();
}

// Goes further than reset, which leaves the group list and the completed rounds in place; here
// those are cleared too, along with the typing state.
QCoro::Task<> SpellingViewModel::resetForSignOut()
{
    reset();
    m_typingIdle.cancel();
    setRecentlyTyping(false);
    setAvailableGroups({});
    setRoundsCompleted(0);
    co_return;
}

QList<PracticeItem> SpellingViewModel::buildItems(const QString &groupID) const
{
    return PracticeItem::fromWords(m_library.store()->wordsByGroup().value(groupID), isRandomOrder());
}

// MARK: Answering

void SpellingViewModel::updateInput(const QString &text)
{
    // Just this path marks the user as typing; the places that clear the input call setInputText
    // directly.
    setInputText(text);
    noteTyping();
}

void SpellingViewModel::submit()
{
    const std::optional<PracticeItem> item = currentItem();
    if (m_state != State::spelling || !item)
        return;
    const SpellingAnswer::Outcome outcome = SpellingAnswer::compare(m_inputText, item->target);
    // Has to run before the switch: a correct answer may advance, and entering the next item
    // clears the flags this reads.
    recordFirstAttempt(*item, outcome);
    switch (outcome.kind) {
    // A partial answer speaks just the matched part, whereas a wrong one speaks the whole target.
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
        // The feedback outlives the move to the next item, since enterItem does not clear it; it
        // fades through its own timer.
        setFeedback(Feedback::correct);
        setInputText({});
        // In repeat mode the drill stays on the item. The first attempt remains done, so typing
        // the word again cannot add a clean day.
        if (isRepeatBehavior())
            speak(item->target);
        else
            advance();
        break;
    }
}

// Separates two kinds of progress. Any correct answer counts towards the round, even after
// mistakes, but a clean day needs the first attempt to be correct without the answer revealed or
// shown by the layout.
void SpellingViewModel::recordFirstAttempt(const PracticeItem &item, const SpellingAnswer::Outcome &outcome)
{
    const bool correct = outcome.kind == SpellingAnswer::Outcome::Kind::correct;
    if (m_firstAttemptDone) {
        if (correct)
            markCorrectThisRound(item.id);
        return;
    }
    setFirstAttemptDone(true);
    if (!correct)
        return;
    if (!m_answerRevealedThisEncounter && !layoutShowsTarget())
        m_proficiency.recordClean(item.id, m_clock.wallNow());
    markCorrectThisRound(item.id);
}

// Adds the item to the round and closes the round once every active item is in it. With A, B and
// C, C archived, correct answers for A and B complete the round: the set empties and the counter
// rises by one.
void SpellingViewModel::markCorrectThisRound(const QString &itemID)
{
    QSet<QString> correct = m_correctThisRound;
    correct.insert(itemID);
    QSet<QString> available;
    for (const PracticeItem &item : std::as_const(m_items)) {
        if (!isArchived(item.id))
            available.insert(item.id);
    }
    // An empty set is contained in every set, so without the first test a drill with no active
    // items would count as a finished round.
    if (!available.isEmpty() && correct.contains(available)) {
        setCorrectThisRound({});
        setRoundsCompleted(m_roundsCompleted + 1);
        return;
    }
    setCorrectThisRound(std::move(correct));
}

// Moves on without recording an attempt, so neither the round nor the clean days change. Feedback
// is cleared here, unlike after a correct answer.
void SpellingViewModel::skip()
{
    if (m_state != State::spelling)
        return;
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
    // Holds until the next enterItem and keeps recordFirstAttempt from recording a clean day for
    // this encounter.
    setAnswerRevealedThisEncounter(true);
}

void SpellingViewModel::jumpTo(const QString &itemID)
{
    // Archived items and unknown ids are ignored. Jumping to the item already shown does enter it
    // again, with a new first attempt.
    if (m_state != State::spelling || isArchived(itemID))
        return;
    const auto found = std::ranges::find_if(m_items, [&itemID](const PracticeItem &item) { return item.id == itemID; });
    if (found == m_items.cend())
        return;
    setIndex(found - m_items.begin());
    setInputText({});
    clearFeedback();
    enterItem();
}

void SpellingViewModel::toggleArchived(const QString &itemID)
{
    (void)runToggleArchived(itemID);
}

QCoro::Task<> SpellingViewModel::runToggleArchived(QString itemID)
{
    // The drill follows through its archive observer.
    QCoro::Task<> setting = m_archive.setArchived(itemID, !isArchived(itemID));
    co_await std::move(setting);
}

// Begins a new encounter with the item at the current index. Input and feedback are left alone, so
// callers that want them cleared do that themselves.
void SpellingViewModel::enterItem()
{
    setFirstAttemptDone(false);
    setAnswerRevealedThisEncounter(false);
    if (speaksOnAppear()) {
        if (const std::optional<PracticeItem> item = currentItem())
            speak(item->target);
    }
    loadDetails();
}

void SpellingViewModel::advance()
{
    if (const std::optional<qint64> next = nextIndex(m_index)) {
        setIndex(*next);
        enterItem();
    }
}

// Searches forward for an active item, wrapping at the end. With three items and from at 2, it
// tries 0, 1 and then 2 itself, so a sole active item follows itself. An empty list skips the loop
// and with it the division by zero.
std::optional<qint64> SpellingViewModel::nextIndex(qint64 from) const
{
    const qint64 count = m_items.size();
    for (qint64 step = 1; step <= count; ++step) {
        const qint64 at = ((from + step) % count + count) % count;
        if (!isArchived(m_items.at(at).id))
            return at;
    }
    return std::nullopt;
}

qint64 SpellingViewModel::firstAvailableIndex() const
{
    const auto first = std::ranges::find_if(m_items, [this](const PracticeItem &item) { return !isArchived(item.id); });
    // Falls back to 0 when no item is active; currentItem then still returns nothing, because it
    // checks the bounds and the archive.
    return first != m_items.cend() ? std::distance(m_items.cbegin(), first) : 0;
}

void SpellingViewModel::setFeedback(Feedback feedback)
{
    setFeedbackValue(feedback);
    (void)runFeedbackDecay();
}

void SpellingViewModel::clearFeedback()
{
    // The pending decay is cancelled as well, so it cannot wake later and clear feedback set in
    // the meantime.
    m_feedbackDecay.cancel();
    setFeedbackValue(Feedback::none);
}

QCoro::Task<> SpellingViewModel::runFeedbackDecay()
{
    // Each new feedback takes a new ticket, so showing the same feedback twice restarts the full
    // delay and the first sleep ends without clearing it.
    const IntentSlot::Ticket ticket = m_feedbackDecay.begin();
    QCoro::Task<> sleeping = m_clock.sleepFor(feedbackDecay);
    co_await std::move(sleeping);
    if (ticket.isCurrent())
        setFeedbackValue(Feedback::none);
}

void SpellingViewModel::noteTyping()
{
    setRecentlyTyping(true);
    (void)runTypingIdle();
}

QCoro::Task<> SpellingViewModel::runTypingIdle()
{
    // Every edit replaces the ticket, so the typing state drops only after typingIdle has passed
    // since the last one.
    const IntentSlot::Ticket ticket = m_typingIdle.begin();
    QCoro::Task<> sleeping = m_clock.sleepFor(typingIdle);
    co_await std::move(sleeping);
    if (ticket.isCurrent())
        setRecentlyTyping(false);
}

bool SpellingViewModel::isRepeatBehavior() const
{
    // An unset option compares unequal, which matches the default of next reported by
    // enterBehavior.
    return m_defaults.string(LexoSettingsKeys::spellingEnterBehavior) == rawValue(EnterBehavior::repeatWord);
}

bool SpellingViewModel::isRandomOrder() const
{
    return m_defaults.string(LexoSettingsKeys::practiceWordOrder) == QStringLiteral("random");
}

bool SpellingViewModel::speaksOnAppear() const
{
    // Speaking is on until the option is stored, so the key's presence is tested before its value.
    return !m_defaults.contains(LexoSettingsKeys::spellingSpeakOnAppear)
        || m_defaults.boolValue(LexoSettingsKeys::spellingSpeakOnAppear);
}

void SpellingViewModel::speak(const QString &text)
{
    m_player.speak(text);
}

// MARK: Observers

void SpellingViewModel::archiveChanged()
{
    // Announced before the checks, since counts and rows change even if the archived item is not
    // the current one.
    Q_EMIT progressChanged();
    if (m_state != State::spelling || m_index < 0 || m_index >= m_items.size())
        return;
    if (!isArchived(m_items.at(m_index).id))
        return;
    // If no active item is left the index stays put. Restoring any item later brings this method
    // back, and the drill resumes on it.
    if (const std::optional<qint64> next = nextIndex(m_index)) {
        setIndex(*next);
        setInputText({});
        clearFeedback();
        enterItem();
    }
}

void SpellingViewModel::libraryChanged()
{
    // A running drill is not rebuilt when the library changes, which keeps its order and position.
    // This serves a selected group that had no words yet; reloadItems is the way to refresh a
    // running drill.
    if (m_selecting || m_state == State::spelling || !m_selectedGroupID)
        return;
    QList<PracticeItem> items = buildItems(*m_selectedGroupID);
    if (items.isEmpty())
        return;
    setItems(std::move(items));
    setIndex(firstAvailableIndex());
    setState(State::spelling);
    enterItem();
    warmDetails();
}

// MARK: Word details

WordDetailViewModel *SpellingViewModel::prepareDetail()
{
    const std::optional<PracticeItem> item = currentItem();
    if (!item || !item->source || !m_preview)
        return nullptr;
    // Details are cached by item id, so returning to an item reuses its model and whatever it has
    // already loaded.
    WordDetailViewModel *detail = m_detailCache.value(item->id);
    if (!detail) {
        detail = new WordDetailViewModel(*item->source, *m_preview, this);
        m_detailCache.insert(item->id, detail);
    }
    Q_EMIT detailCacheChanged();
    setCurrentDetail(detail);
    return detail;
}

void SpellingViewModel::loadDetails()
{
    // Stops the delayed load of the item being left before the current detail is replaced.
    m_detailKickoff.cancel();
    setDetailKickoffPending(false);
    WordDetailViewModel *detail = prepareDetail();
    if (!detail) {
        setCurrentDetail(nullptr);
        return;
    }
    const QList<SpellingInfoModule> modules = currentModules();
    // The detail model exists by now even if no shown module needs it; this test just avoids
    // loading it.
    if (!std::ranges::any_of(modules, &SpellingInfoModules::needsWordDetail))
        return;
    // A detail marked ready loads at once. Otherwise the load waits, so items left before the
    // delay ends start none.
    if (detail->word().detailReady)
        detail->load();
    else
        (void)runDetailKickoff();
}

QCoro::Task<> SpellingViewModel::runDetailKickoff()
{
    const IntentSlot::Ticket ticket = m_detailKickoff.begin();
    setDetailKickoffPending(true);
    QCoro::Task<> sleeping = m_clock.sleepFor(detailKickoffDelay);
    co_await std::move(sleeping);
    if (!ticket.isCurrent())
        co_return;
    setDetailKickoffPending(false);
    // The detail may be gone by now: selecting an empty group clears the cache without cancelling
    // this wait.
    if (m_currentDetail)
        m_currentDetail->load();
}

// Loads at once, without the delay and without asking whether the layout needs details.
void SpellingViewModel::loadDetailNow()
{
    if (WordDetailViewModel *detail = prepareDetail())
        detail->load();
}

void SpellingViewModel::warmDetails()
{
    if (!m_detailWarm || m_items.isEmpty())
        return;
    // Looks at the modules of all content types, not just the current item's, because the ids
    // below cover the whole list.
    if (!currentConfigSet().activeConfig().modulesByType.needsWordDetail())
        return;
    QList<QString> ids;
    const qint64 count = m_items.size();
    for (qint64 step = 0; step < count; ++step) {
        // Begins at the current item and wraps, so index 2 of 5 gives the order 2, 3, 4, 0, 1 and
        // the items needed soonest come first.
        const PracticeItem &item = m_items.at(((m_index + step) % count + count) % count);
        if (isArchived(item.id) || (item.source && item.source->detailReady))
            continue;
        ids.append(item.id);
    }
    m_detailWarm->warm(ids);
}

void SpellingViewModel::primeDetails()
{
    if (!m_preview)
        return;
    // Unlike warmDetails, this takes all active items in list order, whatever the layout shows and
    // whether or not their details are ready.
    QList<QString> ids;
    for (const PracticeItem &item : std::as_const(m_items)) {
        if (!isArchived(item.id))
            ids.append(item.id);
    }
    m_preview->prime(ids);
}

void SpellingViewModel::refreshDetails()
{
    loadDetails();
    warmDetails();
}

void SpellingViewModel::clearDetailCache()
{
    // The cache is emptied before any signal goes out, so a listener reacting to the cleared
    // current detail cannot find a model about to be deleted.
    const QMap<QString, WordDetailViewModel *> dropped = std::exchange(m_detailCache, {});
    for (WordDetailViewModel *detail : dropped) {
        if (detail == m_currentDetail)
            setCurrentDetail(nullptr);
        // Deletion waits for the event loop, so a model is not destroyed while one of its own
        // signals is still being handled.
        detail->deleteLater();
    }
    Q_EMIT detailCacheChanged();
}

// MARK: QML readers

QVariantList SpellingViewModel::availableGroupValues() const
{
    QVariantList values;
    for (const LibraryGroupResponse &group : m_availableGroups)
        values.append(LibraryViewModel::groupValue(group));
    return values;
}

QVariant SpellingViewModel::currentItemValue() const
{
    const std::optional<PracticeItem> item = currentItem();
    return item ? item->qmlValue() : QVariant();
}

QString SpellingViewModel::currentItemIDText() const
{
    const std::optional<PracticeItem> item = currentItem();
    return item ? item->id : QString();
}

// MARK: Setters

void SpellingViewModel::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void SpellingViewModel::setAvailableGroups(QList<LibraryGroupResponse> groups)
{
    if (m_availableGroups == groups)
        return;
    m_availableGroups = std::move(groups);
    Q_EMIT availableGroupsChanged();
    // The name is looked up in the group list, so a new list can change it while the selected id
    // stays the same.
    Q_EMIT selectedGroupNameChanged();
}

void SpellingViewModel::setSelectedGroupID(const std::optional<QString> &groupID)
{
    if (m_selectedGroupID == groupID)
        return;
    m_selectedGroupID = groupID;
    Q_EMIT selectedGroupIDChanged();
    Q_EMIT selectedGroupNameChanged();
}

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

void SpellingViewModel::setRoundsCompleted(qint64 rounds)
{
    if (m_roundsCompleted == rounds)
        return;
    m_roundsCompleted = rounds;
    Q_EMIT roundsCompletedChanged();
}

void SpellingViewModel::setCorrectThisRound(QSet<QString> ids)
{
    if (m_correctThisRound == ids)
        return;
    m_correctThisRound = std::move(ids);
    Q_EMIT correctThisRoundChanged();
    // The round's counts derive from this set, and through the constructor's connections this also
    // rebuilds the item list.
    Q_EMIT progressChanged();
}

void SpellingViewModel::setFirstAttemptDone(bool done)
{
    if (m_firstAttemptDone == done)
        return;
    m_firstAttemptDone = done;
    Q_EMIT firstAttemptDoneChanged();
}

void SpellingViewModel::setAnswerRevealedThisEncounter(bool revealed)
{
    if (m_answerRevealedThisEncounter == revealed)
        return;
    m_answerRevealedThisEncounter = revealed;
    Q_EMIT answerRevealedThisEncounterChanged();
}

void SpellingViewModel::setItems(QList<PracticeItem> items)
{
    if (m_items == items)
        return;
    m_items = std::move(items);
    Q_EMIT itemsChanged();
    Q_EMIT progressChanged();
}

void SpellingViewModel::setIndex(qint64 index)
{
    // An unchanged index emits nothing, so moving to the same item again depends on the caller's
    // enterItem to begin a new encounter.
    if (m_index == index)
        return;
    m_index = index;
    Q_EMIT indexChanged();
    Q_EMIT progressChanged();
}

void SpellingViewModel::setCurrentDetail(WordDetailViewModel *detail)
{
    // Notifies on every assignment: the panel reloads its detail each time an item is entered.
    m_currentDetail = detail;
    Q_EMIT currentDetailChanged();
}

void SpellingViewModel::setDetailKickoffPending(bool pending)
{
    if (m_detailKickoffPending == pending)
        return;
    m_detailKickoffPending = pending;
    Q_EMIT detailKickoffPendingChanged();
}

} // namespace lexo
