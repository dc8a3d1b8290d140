#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"

#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/drills/PracticeGroupLoad.h"
#include "LexoFeatures/Practice/spelling/SpellingAnswer.h"
#include "LexoFeatures/Practice/spelling/SpellingProficiencyStore.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/account/PracticeDetailWarming.h"
#include "LexoServices/audio/AudioPlaybackServicing.h"
#include "LexoServices/capture/PreviewStreaming.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QPointer>

#include <algorithm>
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
    , m_settings(defaults)
    , m_cardTags(new CardTagPreferences(defaults, this))
    , m_detailWarm(detailWarm)
    , m_preview(preview)
    , m_player(player)
    , m_clock(clock)
    , m_details(preview, clock)
    , m_feedbackDecay(this, clock)
    , m_typingIdle(this, clock)
{
    connect(&m_archive, &PracticeArchiveStore::archivedIdsChanged, this, &SpellingViewModel::archiveChanged);
    connect(&m_proficiency, &SpellingProficiencyStore::recordsChanged, this, &SpellingViewModel::proficiencyChanged);
    connect(this, &SpellingViewModel::progressChanged, this, &SpellingViewModel::layoutChanged);
    for (const auto signal : { &SpellingViewModel::itemsChanged, &SpellingViewModel::progressChanged,
             &SpellingViewModel::proficiencyChanged, &SpellingViewModel::indexChanged })
        connect(this, signal, this, &SpellingViewModel::refreshItemList);
    // Notifies on every assignment: the panel reloads its detail each time an item is entered.
    connect(&m_details, &PracticeDetailFollower::currentAssigned, this, &SpellingViewModel::currentDetailChanged);
    connect(&m_details, &PracticeDetailFollower::kickoffPendingChanged, this,
        &SpellingViewModel::detailKickoffPendingChanged);
    connect(&m_nextAccount, &NextAccountLibrary::loaded, this, &SpellingViewModel::nextAccountLoaded);
    connect(&m_defaults.observer(), &UserDefaultsObserver::valueChanged, this, [this](const QString &key) {
        if (key == LexoSettingsKeys::spellingInfoLayout) {
            Q_EMIT layoutChanged();
            Q_EMIT infoLayoutEdited();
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

const QSet<QString> &SpellingViewModel::mastered() const
{
    return m_archive.archivedIds();
}

std::optional<PracticeItem> SpellingViewModel::currentItem() const
{
    return m_cursor.current(mastered());
}

DetailContentType SpellingViewModel::currentContentType() const
{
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
    const QString currentID = currentItemIDText();
    m_itemList.setItems(m_cursor.items(), currentID.isEmpty() ? std::nullopt : std::optional<QString>(currentID),
        { [this](const QString &id) { return isArchived(id); },
            [this](const QString &id) { return std::optional<qint64>(cleanDayCount(id)); },
            [this](const QString &id) { return isProficient(id); } });
}

QString SpellingViewModel::infoLayoutJSON() const
{
    return m_settings.infoLayoutJSON();
}

void SpellingViewModel::setInfoLayoutJSON(const QString &json)
{
    m_settings.setInfoLayoutJSON(json);
}

QString SpellingViewModel::enterBehavior() const
{
    return m_settings.enterBehavior();
}

void SpellingViewModel::setEnterBehavior(const QString &behavior)
{
    m_settings.setEnterBehavior(behavior);
}

bool SpellingViewModel::speaksOnAppear() const
{
    return m_settings.speaksOnAppear();
}

void SpellingViewModel::setSpeakOnAppear(bool speak)
{
    m_settings.setSpeakOnAppear(speak);
}

qint64 SpellingViewModel::activeCount() const
{
    return m_cursor.activeCount(mastered());
}

qint64 SpellingViewModel::correctThisRoundCount() const
{
    return std::ranges::count_if(m_round.correct(), [this](const QString &id) { return !isArchived(id); });
}

qint64 SpellingViewModel::currentPosition() const
{
    return m_cursor.position(mastered());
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
    if (m_state == State::spelling)
        co_return;
    const IntentSlot::Ticket ticket = m_selection.begin();
    setState(State::loadingGroups);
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

QCoro::Task<> SpellingViewModel::runSelectGroup(QString groupID)
{
    // Only the newest selection lands; the library observer keeps still until it has, or else a first
    // load of the group's words would enter (and speak) its first item a second time.
    const IntentSlot::Ticket ticket = m_selection.begin();
    m_selecting = true;
    setSelectedGroupID(groupID);
    QCoro::Task<bool> loading = PracticeGroupLoad::words(m_archive, m_library, groupID, ticket);
    if (!co_await std::move(loading))
        co_return;
    m_selecting = false;

    setItems(buildItems(groupID));
    setIndex(m_cursor.firstAvailable(mastered()));
    setInputText({});
    clearFeedback();
    changeRound([](SpellingRound &round) { round.restart(); });
    m_details.clear();
    if (m_cursor.items().isEmpty()) {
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
    if ((m_state != State::empty && m_state != State::spelling) || !m_groups.selectedID())
        return;
    const std::optional<PracticeItem> current = currentItem();
    setItems(buildItems(*m_groups.selectedID()));
    const std::optional<qint64> kept = current ? m_cursor.indexOf(current->id) : std::nullopt;
    setIndex(kept.value_or(m_cursor.firstAvailable(mastered())));
    warmDetails();
}

void SpellingViewModel::reset()
{
    m_selection.cancel();
    m_selecting = false;
    setItems({});
    setIndex(0);
    setInputText({});
    clearFeedback();
    changeRound([](SpellingRound &round) { round.restart(); });
    setSelectedGroupID(std::nullopt);
    setState(State::pickingGroup);
    m_details.hide();
    m_details.clear();
}

QCoro::Task<> SpellingViewModel::resetForSignOut()
{
    reset();
    m_typingIdle.cancel();
    setRecentlyTyping(false);
    setAvailableGroups({});
    changeRound([](SpellingRound &round) { round.reset(); });
    m_nextAccount.await();
    co_return;
}

QList<PracticeItem> SpellingViewModel::buildItems(const QString &groupID) const
{
    return PracticeItem::fromWords(m_library.store()->wordsByGroup().value(groupID), m_settings.randomOrder());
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
    if (m_state != State::spelling || !item)
        return;
    const SpellingAnswer::Outcome outcome = SpellingAnswer::compare(m_inputText, item->target);
    const bool correct = outcome.kind == SpellingAnswer::Outcome::Kind::correct;
    const bool showsTarget = layoutShowsTarget();
    const QList<QString> availableIDs = m_cursor.availableIDs(mastered());
    const QSet<QString> available(availableIDs.cbegin(), availableIDs.cend());
    changeRound([&](SpellingRound &round) {
        if (round.judge(item->id, correct, showsTarget, available))
            m_proficiency.recordClean(item->id, m_clock.wallNow());
    });
    switch (outcome.kind) {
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
        if (m_settings.repeatsOnCorrect())
            speak(item->target);
        else
            advance();
        break;
    }
}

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
    changeRound([](SpellingRound &round) { round.revealAnswer(); });
}

void SpellingViewModel::jumpTo(const QString &itemID)
{
    if (m_state != State::spelling || isArchived(itemID))
        return;
    const std::optional<qint64> found = m_cursor.indexOf(itemID);
    if (!found)
        return;
    setIndex(*found);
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

void SpellingViewModel::enterItem()
{
    changeRound([](SpellingRound &round) { round.enterItem(); });
    if (speaksOnAppear()) {
        if (const std::optional<PracticeItem> item = currentItem())
            speak(item->target);
    }
    loadDetails();
}

void SpellingViewModel::advance()
{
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
    Q_EMIT progressChanged();
    const qint64 index = m_cursor.index();
    if (m_state != State::spelling || index < 0 || index >= m_cursor.items().size())
        return;
    if (!isArchived(m_cursor.items().at(index).id))
        return;
    if (const std::optional<qint64> next = m_cursor.next(mastered())) {
        setIndex(*next);
        setInputText({});
        clearFeedback();
        enterItem();
    }
}

void SpellingViewModel::libraryChanged()
{
    if (m_selecting || m_state == State::spelling || !m_groups.selectedID())
        return;
    QList<PracticeItem> items = buildItems(*m_groups.selectedID());
    if (items.isEmpty())
        return;
    setItems(std::move(items));
    setIndex(m_cursor.firstAvailable(mastered()));
    setState(State::spelling);
    enterItem();
    warmDetails();
}

// MARK: Word details

WordDetailViewModel *SpellingViewModel::prepareDetail()
{
    const std::optional<PracticeItem> item = currentItem();
    if (!item || !item->source)
        return nullptr;
    return m_details.show(item->id, *item->source);
}

void SpellingViewModel::loadDetails()
{
    m_details.cancelKickoff();
    if (!prepareDetail()) {
        m_details.hide();
        return;
    }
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
    if (!currentConfigSet().activeConfig().modulesByType.needsWordDetail())
        return;
    QList<QString> ids;
    for (const PracticeItem &item : m_cursor.upcoming(mastered())) {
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

void SpellingViewModel::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void SpellingViewModel::setAvailableGroups(QList<LibraryGroupResponse> groups)
{
    if (!m_groups.setGroups(std::move(groups)))
        return;
    Q_EMIT availableGroupsChanged();
    Q_EMIT selectedGroupNameChanged();
}

void SpellingViewModel::setSelectedGroupID(const std::optional<QString> &groupID)
{
    if (!m_groups.select(groupID))
        return;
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

void SpellingViewModel::setItems(QList<PracticeItem> items)
{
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
    Q_EMIT progressChanged();
}

} // namespace lexo
