/*
 * Keeps the opened cards in m_wordHistory, with m_wordIndex picking the one on screen, and runs
 * lookups, saves and removals as coroutines. After a wait, a coroutine finds its card again by
 * word, since the list may have changed, and updateCard passes the new state to the list model and
 * the screen. Results that come too late are dropped by the ticket of m_lookupIntent, by
 * m_accountGeneration or by the numbers in m_wordLooks. The library's change signals lead to
 * findSavedWord, which brings the save state of the words in m_heldWords up to date.
 */
#include "LexoFeatures/Chat/ChatWordCards.h"

#include "LexoFeatures/Chat/ChatCardFace.h"
#include "LexoFeatures/Groups/LibraryGroupsProviding.h"
#include "LexoFeatures/Groups/LibrarySaveTarget.h"
#include "LexoServices/capture/TranslationStreaming.h"
#include "LexoServices/library/LibraryReading.h"
#include "LexoServices/streams/Pump.h"

#include "LexoPlatform/Clock.h"
#include "LexoPlatform/CrashReporter.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UserDefaults.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/errors/SyncError.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <exception>

namespace lexo {

ChatWordCards::ChatWordCards(TranslationStreaming *translation, LibraryGroupsProviding *library,
    LibraryReading *libraryApi, UserDefaults &defaults, CrashReporter &crashReporter, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_translation(translation)
    , m_library(library)
    , m_libraryApi(libraryApi)
    , m_defaults(defaults)
    , m_cardTags(new CardTagPreferences(defaults, this))
    , m_crashReporter(crashReporter)
    , m_clock(clock)
{
    if (m_library) {
        // The starting state is recorded so that the first groupsChanged can tell groups arriving
        // in an empty library from a change to groups already there.
        m_libraryHadGroups = !m_library->groups().isEmpty();
        connect(m_library, &LibraryGroupsProviding::groupsChanged, this, &ChatWordCards::followLibraryGroups);
        connect(m_library, &LibraryGroupsProviding::contentChanged, this, &ChatWordCards::followLibraryContent);
    }
}

ChatWordCards::~ChatWordCards() = default;

MobileCaptureItem ChatWordCards::captureItem(const TranslateResult &result, const QDateTime &createdAt)
{
    // An en-US entry in the map wins over the plain pronunciation, which is kept, even if absent,
    // when there is no such entry.
    std::optional<QString> pronunciation = result.pronunciation;
    if (result.pronunciationMap && result.pronunciationMap->contains(QStringLiteral("en-US")))
        pronunciation = result.pronunciationMap->value(QStringLiteral("en-US"));
    return MobileCaptureItem(result.content, result.translation, pronunciation, result.partOfSpeech, result.scenario,
        createdAt, result.contentType, result.meanings, result.frequency, result.lemma, result.stressTokens,
        result.sentenceTokens);
}

std::optional<OpenWordCard> ChatWordCards::currentCard() const
{
    // The index can lie past the end for a moment, because clear and retryLookup replace the list,
    // with its signal, before they reset the index. Such an index reads as no card.
    if (!m_wordIndex || *m_wordIndex < 0 || *m_wordIndex >= m_wordHistory.size())
        return std::nullopt;
    return m_wordHistory.at(*m_wordIndex);
}

QVariant ChatWordCards::currentCardValue() const
{
    const std::optional<OpenWordCard> card = currentCard();
    return card ? QVariant(ChatWordCardListModel::cardValue(*card)) : QVariant();
}

QVariantList ChatWordCards::groupValues() const
{
    QVariantList values;
    for (const LibraryGroupResponse &group : m_groups)
        values.append(QVariantMap { { QStringLiteral("id"), group.id }, { QStringLiteral("name"), group.name } });
    return values;
}

QVariantMap ChatWordCards::cardFace(const QString &word, const CardTagPrefsItem &prefs) const
{
    const auto found = std::find_if(
        m_wordHistory.cbegin(), m_wordHistory.cend(), [&word](const OpenWordCard &card) { return card.word == word; });
    // A card still loading or failed has no result to lay out, so it gives an empty map, as an
    // unknown word does.
    if (found == m_wordHistory.cend() || !found->state.result())
        return {};
    return ChatCardFace::of(*found->state.result(), prefs.byType()).toVariantMap();
}

bool ChatWordCards::canGoBack() const
{
    return m_wordIndex && *m_wordIndex > 0;
}

bool ChatWordCards::canGoForward() const
{
    // With 3 cards, index 1 gives 2 < 3 and there is a next card; index 2 gives 3 < 3 and there is
    // none.
    return m_wordIndex && *m_wordIndex + 1 < m_wordHistory.size();
}

void ChatWordCards::openWord(const QString &word)
{
    const auto found = std::find_if(
        m_wordHistory.cbegin(), m_wordHistory.cend(), [&word](const OpenWordCard &card) { return card.word == word; });
    // Opening the word on screen again closes its card. Opening another listed word returns to its
    // card, keeping its place and its result, so a word never gets a second card.
    if (found != m_wordHistory.cend()) {
        const int index = int(found - m_wordHistory.cbegin());
        if (m_wordIndex == index)
            setWordIndex(std::nullopt);
        else
            showCard(index);
        return;
    }
    if (!m_translation)
        return;
    // The card joins the list before its lookup and library look start, because both find it there
    // by word and would otherwise have nothing to update.
    QList<OpenWordCard> history = m_wordHistory;
    history.append(OpenWordCard { word });
    setWordHistory(std::move(history), true);
    setWordIndex(int(m_wordHistory.size()) - 1);
    startLookup(word);
    // The card says from the start whether the library holds the word, and follows it from then on.
    (void)findSavedWord(word);
}

// The index must lie within the history, as it is used unchecked: openWord passes a position it
// found and selectCard one it has tested.
void ChatWordCards::showCard(int index)
{
    setWordIndex(index);
    // A card whose lookup was cancelled by a newer word would otherwise stay a skeleton for good.
    const OpenWordCard &card = m_wordHistory.at(index);
    // m_lookupWord names the lookup now running, so returning to a card that is still being looked
    // up does not start it over.
    if (card.state.kind() == OpenWordCard::State::Kind::loading && m_lookupWord != card.word && m_translation)
        startLookup(card.word);
}

// Needs m_translation, which both callers test first. The new ticket replaces the one before it,
// so a single lookup is current at a time.
void ChatWordCards::startLookup(const QString &word)
{
    const IntentSlot::Ticket ticket = m_lookupIntent.begin();
    // Set before runLookup, which runs at once up to its first wait and clears this when it ends;
    // set afterwards, it could stay behind for a finished lookup.
    m_lookupWord = word;
    (void)runLookup(word, *m_translation, ticket);
}

// The word is taken by value because the coroutine outlives the call, and the caller's string may
// be gone by the time an event arrives.
QCoro::Task<> ChatWordCards::runLookup(QString word, TranslationStreaming &translation, IntentSlot::Ticket ticket)
{
    const QPointer<ChatWordCards> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<QuickTranslateEventStream> opening = translation.quickTranslate(word);
        QuickTranslateEventStream stream = co_await std::move(opening);
        // Returning here leaves m_lookupWord alone, since whatever made the ticket stale, a newer
        // word or a sign-out, has already set or cleared it.
        if (!ticket.isCurrent())
            co_return;
        QCoro::Task<bool> pumping
            = pump(std::move(stream), ticket.context(), [this, &word](QuickTranslateStreamEvent &&event) {
                  // The result arrives whole with the done event. Events other than done and error
                  // leave the card as it is.
                  if (event.kind() == QuickTranslateStreamEvent::Kind::done)
                      updateCard(word,
                          [&event](OpenWordCard &card) { card.state = OpenWordCard::State::loaded(event.result()); });
                  else if (event.kind() == QuickTranslateStreamEvent::Kind::error)
                      updateCard(word, [](OpenWordCard &card) { card.state = OpenWordCard::State::failed(); });
              });
        (void)co_await std::move(pumping);
    } catch (...) {
        failure = std::current_exception();
    }
    // A stale ticket must not clear the word: with lookups for "a" and then "b", the end of "a"
    // would otherwise make showCard start "b" a second time.
    if (ticket.isCurrent())
        m_lookupWord.reset();
    // A cancelled lookup is no failure to show or log.
    if (!failure || isCancellation(*caughtError(failure, &SyncError::streamAborted)))
        co_return;
    LexoLog::error(LexoLog::sync(), u"Word lookup failed · %{public}s", { errorDescription(failure) });
    if (self)
        updateCard(word, [](OpenWordCard &card) { card.state = OpenWordCard::State::failed(); });
}

void ChatWordCards::retryLookup()
{
    // Removes the card and opens its word as new, since openWord would find the old card and
    // merely close it. The retried card moves to the end: from a, b, c with b on screen the list
    // becomes a, c and then a, c, b with index 2. Its save state starts over too, until
    // findSavedWord answers.
    const std::optional<OpenWordCard> card = currentCard();
    if (!card)
        return;
    QList<OpenWordCard> history = m_wordHistory;
    history.removeIf([&card](const OpenWordCard &other) { return other.word == card->word; });
    setWordHistory(std::move(history), true);
    setWordIndex(std::nullopt);
    openWord(card->word);
}

void ChatWordCards::closeCard()
{
    setWordIndex(std::nullopt);
}

void ChatWordCards::selectCard(int index)
{
    // Selecting the card already on screen does nothing here, whereas openWord would close it.
    if (index < 0 || index >= m_wordHistory.size() || m_wordIndex == index)
        return;
    showCard(index);
}

// Without a group, targetGroup falls back on the one used last, or the card asks for a choice.
void ChatWordCards::saveCard()
{
    (void)runSaveCard(std::nullopt);
}

void ChatWordCards::saveCardTo(const QString &groupID)
{
    (void)runSaveCard(groupID);
}

QCoro::Task<> ChatWordCards::runSaveCard(std::optional<QString> groupID)
{
    if (!m_library)
        co_return;
    const std::optional<OpenWordCard> card = currentCard();
    // A loaded card is required because its result is dereferenced below to build the upload.
    if (!card || card->state.kind() != OpenWordCard::State::Kind::loaded)
        co_return;
    const QString word = card->word;
    const QPointer<ChatWordCards> self(this);
    // A sign-out or a change of user raises this number. If it differs after a wait, the card and
    // groups belong to another account and must not be touched.
    const quint64 account = m_accountGeneration;
    QCoro::Task<std::optional<LibraryGroupResponse>> choosing = targetGroup(std::move(groupID));
    const std::optional<LibraryGroupResponse> group = co_await std::move(choosing);
    if (!self || m_accountGeneration != account)
        co_return;
    if (!group) {
        // Nothing says where to save yet: the card offers the groups and keeps its state until one is
        // picked. Nothing has failed, and a closed picker leaves the card as it was.
        Q_EMIT groupChoiceNeeded();
        co_return;
    }
    const QString target = group->id;
    const QString groupName = group->name;
    // The local card is a copy taken before this change, so further down it still tells where the
    // word was saved until now.
    updateCard(word, [](OpenWordCard &open) { open.saveState = ChatCardSaveState::saving(); });

    // The group the card was saved to before is read again with the target.
    QStringList left;
    // A card saved in group A and now sent to B uploads to B with A in this list. A card in a
    // state other than saved leaves the list empty.
    if (card->saveState.kind() == ChatCardSaveState::Kind::saved && !card->saveState.groupID().isEmpty())
        left.append(card->saveState.groupID());

    // Services are reached through locals from here on, because this object may be gone when the
    // upload ends, while the failure report and the last used group are still written.
    LibraryGroupsProviding &library = *m_library;
    UserDefaults &defaults = m_defaults;
    CrashReporter &reporter = m_crashReporter;
    const MobileCaptureItem item = captureItem(*card->state.result(), m_clock.wallNow());
    std::optional<MobileCaptureResponse> response;
    std::exception_ptr failure;
    try {
        QCoro::Task<MobileCaptureResponse> uploading = library.saveCaptured(item, target, left);
        response = co_await std::move(uploading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LexoLog::error(LexoLog::sync(), u"Chat card save failed · %{public}s",
            { reportedFailure(failure, reporter, QStringLiteral("chat-card-save")) });
        if (self && m_accountGeneration == account)
            updateCard(word, [](OpenWordCard &open) { open.saveState = ChatCardSaveState::failed(); });
        co_return;
    }
    // The group of an account signed out meanwhile is no place for the next account's saves.
    if (self && m_accountGeneration != account)
        co_return;
    // Written before self is tested: the upload succeeded, so the group counts as the last used
    // even if the cards no longer exist.
    defaults.setValue(LexoSettingsKeys::captureLastUsedGroupID, target);
    if (!self)
        co_return;
    // An earlier removal may have taken the word out of this set; back in it, the card follows
    // library changes again.
    m_heldWords.insert(word);
    // A response without saved items still counts as saved, but without a unit id, and
    // runUnsaveCard ignores such a card. A duplicate was in the library before this save, so it
    // becomes alreadyIn, which cannot be unsaved from the card either.
    ChatCardSaveState saved = ChatCardSaveState::saved(groupName, target, std::nullopt);
    if (!response->savedItems.isEmpty()) {
        const MobileCaptureResponse::SavedItem &first = response->savedItems.constFirst();
        saved = first.dedupeCase == u"CASE_1_DUPLICATE" ? ChatCardSaveState::alreadyIn(groupName, target)
                                                        : ChatCardSaveState::saved(groupName, target, first.unitId);
    }
    updateCard(word, [&saved](OpenWordCard &open) { open.saveState = saved; });
}

// Returns no group when the user has to pick one, which runSaveCard turns into groupChoiceNeeded.
// A picked group is answered without waiting; the one used last may need a wait to resolve.
QCoro::Task<std::optional<LibraryGroupResponse>> ChatWordCards::targetGroup(std::optional<QString> groupID)
{
    if (groupID) {
        if (groupID->isEmpty())
            co_return std::nullopt;
        // A picked group is named as the library or the picker lists it (unnamed while neither does).
        QList<LibraryGroupResponse> known = m_library->groups();
        // The library's groups come first, so its name for a group wins over the picker's when
        // both list the id.
        known.append(m_groups);
        LibraryGroupResponse picked;
        picked.id = *groupID;
        const auto listed = std::find_if(known.cbegin(), known.cend(),
            [&picked](const LibraryGroupResponse &group) { return group.id == picked.id; });
        if (listed != known.cend())
            picked = *listed;
        std::optional<LibraryGroupResponse> chosen = picked;
        co_return chosen;
    }
    // None used yet: the user picks. One used last goes through the library, which passes over a
    // group it no longer lists for the inbox, as the translate screen's bookmark does.
    const QString lastUsed = m_defaults.string(LexoSettingsKeys::captureLastUsedGroupID).value_or(QString());
    if (lastUsed.isEmpty())
        co_return std::nullopt;
    QCoro::Task<std::optional<LibraryGroupResponse>> resolving = LibrarySaveTarget::resolve(m_library, lastUsed);
    std::optional<LibraryGroupResponse> resolved = co_await std::move(resolving);
    co_return resolved;
}

void ChatWordCards::unsaveCard()
{
    (void)runUnsaveCard();
}

QCoro::Task<> ChatWordCards::runUnsaveCard()
{
    if (!m_library)
        co_return;
    const std::optional<OpenWordCard> card = currentCard();
    // Both the group and the unit id are needed to name the word to the library, so a saved card
    // without a unit id is passed over.
    if (!card || card->saveState.kind() != ChatCardSaveState::Kind::saved || !card->saveState.unitID())
        co_return;
    const QString word = card->word;
    const ChatCardSaveState saved = card->saveState;
    // The card shows unsaved at once, before the library answers. Its word leaves m_heldWords
    // first, so a content change during the removal starts no look that could show it as saved
    // again.
    m_heldWords.remove(word);
    updateCard(word, [](OpenWordCard &open) { open.saveState = ChatCardSaveState::idle(); });

    const QPointer<ChatWordCards> self(this);
    const quint64 account = m_accountGeneration;
    LibraryGroupsProviding &library = *m_library;
    CrashReporter &reporter = m_crashReporter;
    std::exception_ptr failure;
    try {
        QCoro::Task<> removing = library.removeWord(saved.groupID(), *saved.unitID());
        co_await std::move(removing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    LexoLog::error(LexoLog::network(), u"Chat card unsave failed · %{public}s",
        { reportedFailure(failure, reporter, QStringLiteral("chat-card-unsave")) });
    if (!self || m_accountGeneration != account)
        co_return;
    // The removal failed, so the card gets back the state kept from before, with its group and
    // unit id, and follows the library again.
    m_heldWords.insert(word);
    updateCard(word, [&saved](OpenWordCard &open) { open.saveState = saved; });
}

void ChatWordCards::loadGroups()
{
    (void)runLoadGroups();
}

QCoro::Task<> ChatWordCards::runLoadGroups()
{
    // Groups already held are not fetched again. An empty list counts as not loaded, so after a
    // failure or an empty answer the next call asks once more.
    if (!m_groups.isEmpty() || !m_libraryApi)
        co_return;
    const QPointer<ChatWordCards> self(this);
    const quint64 account = m_accountGeneration;
    LibraryReading &library = *m_libraryApi;
    QList<LibraryGroupResponse> groups;
    try {
        QCoro::Task<QList<LibraryGroupResponse>> fetching = library.fetchGroups(std::nullopt);
        groups = co_await std::move(fetching);
    } catch (...) {
        LexoLog::error(
            LexoLog::sync(), u"Chat groups load failed · %{public}s", { errorDescription(std::current_exception()) });
        co_return;
    }
    // An answer for the previous account is dropped, or its groups would fill the next account's
    // picker and block a new load.
    if (self && m_accountGeneration == account)
        setGroups(std::move(groups));
}

void ChatWordCards::clear()
{
    // Looks still waiting no longer find their number in m_wordLooks and stop. A running lookup is
    // not cancelled here, but updateCard ignores its result while no card has its word.
    m_heldWords.clear();
    m_wordLooks.clear();
    setWordHistory({});
    setWordIndex(std::nullopt);
}

void ChatWordCards::resetForSignOut()
{
    ++m_accountGeneration;
    clear();
    // Lookups carry a ticket and do not compare the account number, so they have to be cancelled
    // separately.
    m_lookupIntent.cancel();
    m_lookupWord.reset();
    // The next card's picker asks the server again, with the next account's session.
    setGroups({});
}

void ChatWordCards::followNewUser()
{
    // The cards and their translations stay; what goes is the account's part, the save states and
    // groups. The raised number stops saves, removals and looks begun for the previous user from
    // writing into these cards.
    ++m_accountGeneration;
    QList<OpenWordCard> history = m_wordHistory;
    // Every card follows this user's library from now on: once its groups come, each shows where it
    // holds the word.
    m_heldWords.clear();
    for (OpenWordCard &card : history) {
        card.saveState = ChatCardSaveState::idle();
        m_heldWords.insert(card.word);
    }
    m_wordLooks.clear();
    setWordHistory(std::move(history));
    // A card on screen had the groups loaded for its picker: it gets this user's.
    const bool hadGroups = !m_groups.isEmpty();
    // Emptied before loadGroups, which returns early while groups are held.
    setGroups({});
    if (hadGroups)
        loadGroups();
}

void ChatWordCards::followLibraryGroups()
{
    // None held: not loaded yet, or a change of user emptied the library.
    const QList<LibraryGroupResponse> groups = m_library->groups();
    // True only on the step from no groups to some: going from 0 to 3 counts, going from 3 to 4
    // does not.
    const bool groupsCame = !m_libraryHadGroups && !groups.isEmpty();
    m_libraryHadGroups = !groups.isEmpty();
    if (groups.isEmpty())
        return;
    // Refreshes the picker's groups only if they were loaded before; otherwise they stay empty and
    // loadGroups fetches them when asked.
    if (!m_groups.isEmpty())
        setGroups(groups);
    // Changes are made on a copy and published once, so renaming a group that several cards share
    // sends one signal, and an update that changes no card sends none.
    QList<OpenWordCard> history = m_wordHistory;
    QStringList homeless;
    for (OpenWordCard &card : history) {
        const ChatCardSaveState &state = card.saveState;
        if (state.kind() != ChatCardSaveState::Kind::saved && state.kind() != ChatCardSaveState::Kind::alreadyIn)
            continue;
        const auto group = std::find_if(groups.cbegin(), groups.cend(),
            [&state](const LibraryGroupResponse &g) { return g.id == state.groupID(); });
        if (group == groups.cend())
            homeless.append(card.word);
        else
            card.saveState = state.renamed(group->name);
    }
    // The list is stored before the looks begin, because findSavedWord reads the card's state from
    // it and later compares against that state.
    setWordHistory(std::move(history));
    // A group deleted took the word out of it: the card shows it saved where the library holds it
    // now, or unsaved when no group does.
    for (const QString &word : std::as_const(homeless))
        (void)findSavedWord(word);
    // A card opened while the library held no groups found the word nowhere: it looks again now.
    if (groupsCame)
        followLibraryContent();
}

void ChatWordCards::followLibraryContent()
{
    // None held: not loaded yet, or a sign-out emptied the library (which forgets the cards).
    if (!m_library || m_library->groups().isEmpty())
        return;
    // Words are gathered before a look starts, because findSavedWord may finish without waiting
    // and change m_wordHistory, which must not happen while the loop walks it.
    QStringList held;
    for (const OpenWordCard &card : std::as_const(m_wordHistory)) {
        const ChatCardSaveState::Kind kind = card.saveState.kind();
        // A save or removal on its way, or one that failed, says what the card shows until it ends.
        if (m_heldWords.contains(card.word) && kind != ChatCardSaveState::Kind::saving
            && kind != ChatCardSaveState::Kind::failed)
            held.append(card.word);
    }
    for (const QString &word : std::as_const(held))
        (void)findSavedWord(word);
}

QCoro::Task<> ChatWordCards::findSavedWord(QString word)
{
    const auto card = std::find_if(
        m_wordHistory.cbegin(), m_wordHistory.cend(), [&word](const OpenWordCard &open) { return open.word == word; });
    if (card == m_wordHistory.cend() || !m_library)
        co_return;
    // Copied, not kept as an iterator, since the list may change during the wait. It also serves
    // afterwards to tell whether the card was changed meanwhile.
    const ChatCardSaveState before = card->saveState;
    const QPointer<ChatWordCards> self(this);
    const quint64 account = m_accountGeneration;
    // The newest look for a word wins. If looks 4 and 5 run for one word, look 4 finds 5 recorded,
    // or no entry once 5 has ended, and stops either way.
    const quint64 look = ++m_lastWordLook;
    m_wordLooks.insert(word, look);
    // Marked before the answer is known, so that a word not found now is looked for again when the
    // library's content changes.
    m_heldWords.insert(word);
    QCoro::Task<std::optional<LibraryGroupsProviding::Holding>> finding = m_library->findWord(word, before.groupID());
    const std::optional<LibraryGroupsProviding::Holding> holding = co_await std::move(finding);
    if (!self || m_accountGeneration != account || !m_library || m_wordLooks.value(word) != look)
        co_return;
    m_wordLooks.remove(word);
    // Without a holding the card becomes idle. Held in the same group, it keeps its state and
    // takes the group's present name. Held in another group, an alreadyIn card stays alreadyIn
    // with that group, and other cards become saved with the unit id that a removal needs.
    ChatCardSaveState now = ChatCardSaveState::idle();
    if (holding && holding->group.id == before.groupID())
        now = before.renamed(holding->group.name);
    else if (holding && before.kind() == ChatCardSaveState::Kind::alreadyIn)
        now = ChatCardSaveState::alreadyIn(holding->group.name, holding->group.id);
    else if (holding)
        now = ChatCardSaveState::saved(holding->group.name, holding->group.id, holding->word.id);
    const auto shown = std::find_if(
        m_wordHistory.cbegin(), m_wordHistory.cend(), [&word](const OpenWordCard &open) { return open.word == word; });
    // Saved anew or taken out meanwhile: that stands.
    if (shown == m_wordHistory.cend() || shown->saveState != before || now == before)
        co_return;
    updateCard(word, [&now](OpenWordCard &open) { open.saveState = now; });
}

// Changes one card in place by word and must leave that word as it is, since it is the card's key.
// A word without a card is ignored, which is how late results for removed cards end quietly.
void ChatWordCards::updateCard(const QString &word, const std::function<void(OpenWordCard &)> &change)
{
    const auto found = std::find_if(
        m_wordHistory.begin(), m_wordHistory.end(), [&word](const OpenWordCard &card) { return card.word == word; });
    if (found == m_wordHistory.end())
        return;
    change(*found);
    // The list model is brought up to date before the signal, so a listener that reads both sees
    // the same state. The signal also goes out for a card that is not on screen.
    m_wordCardModel.setCards(m_wordHistory);
    Q_EMIT currentCardChanged();
}

// Replaces the list but not m_wordIndex, so callers that add or remove cards set the index
// afterwards. Passing notifyAlways skips the comparison where the list is known to differ.
void ChatWordCards::setWordHistory(QList<OpenWordCard> history, bool notifyAlways)
{
    const bool changed = notifyAlways || history != m_wordHistory;
    m_wordHistory = std::move(history);
    m_wordCardModel.setCards(m_wordHistory);
    if (!changed)
        return;
    Q_EMIT currentCardChanged();
}

void ChatWordCards::setWordIndex(std::optional<int> index)
{
    // An equal index sends no signals. The range is not tested here.
    if (m_wordIndex == index)
        return;
    m_wordIndex = index;
    Q_EMIT wordIndexChanged();
    Q_EMIT currentCardChanged();
}

void ChatWordCards::setGroups(QList<LibraryGroupResponse> groups)
{
    // The library may signal without a change to its groups; an equal list stops here and
    // listeners hear nothing.
    if (groups == m_groups)
        return;
    m_groups = std::move(groups);
    Q_EMIT groupsChanged();
}

} // namespace lexo
