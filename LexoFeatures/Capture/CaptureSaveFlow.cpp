/*
 * Brings turns into library groups along three ways that meet in saveToLibrary: the automatic
 * save, the card's save and the group picker. The first two resolve a default group; when a card's
 * save finds none, the turn waits in a pending field until the picker reports a choice. Changing a
 * saved turn's group uses the same picker but ends in the model's turn actions. The work runs in
 * coroutines that can outlast the screen, so code that uses the flow again after a wait first
 * checks a QPointer to it.
 */
#include "LexoFeatures/Capture/CaptureSaveFlow.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoFeatures/Groups/LibraryGroupsProviding.h"
#include "LexoFeatures/Groups/LibrarySaveTarget.h"
#include "LexoPlatform/CrashReporter.h"
#include "LexoPlatform/ErrorState.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/account/AudioSettingsSyncing.h"
#include "LexoServices/streams/Detached.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QDateTime>
#include <QTimeZone>

#include <exception>

namespace lexo {

namespace {

// The inline message of a save's dedupe outcome; none for a plain save.
std::optional<QString> saveDedupeMessage(const MobileCaptureResponse::SavedItem &saved)
{
    // A duplicate gives a fixed message. A merge needs a count above zero: 2 gives the message
    // with "2", while 0 or no count gives none, as for a plain save.
    if (saved.dedupeCase == u"CASE_1_DUPLICATE")
        return LexoTexts::string(QStringLiteral("capture.alreadyInLibrary"));
    if (saved.dedupeCase == u"CASE_2_MERGE_SENSES" && saved.mergedSenseCount && *saved.mergedSenseCount > 0)
        return LexoTexts::formatted(
            QStringLiteral("capture.mergedMeanings"), { QString::number(*saved.mergedSenseCount) });
    return std::nullopt;
}

MobileCaptureItem saveUploadItem(const CaptureTimelineItem &turn)
{
    // The arguments go by position, so their order must follow MobileCaptureItem. The creation
    // time is sent as a UTC date: 1500 becomes 1970-01-01 00:00:01.500.
    return MobileCaptureItem(turn.word, turn.translation, turn.pronunciation, turn.partOfSpeech, turn.scenario,
        QDateTime::fromMSecsSinceEpoch(turn.createdAtMs, QTimeZone::utc()), turn.contentType, turn.meanings,
        turn.frequency, turn.lemma, turn.stressTokens, turn.sentenceTokens);
}

// A failure of a save whose screen may be gone: the alert needs the screen, the toast only the model.
void deliverSaveFailure(
    const QPointer<CaptureSaveFlow> &flow, CaptureViewModel &viewModel, const ErrorState &failure, bool interactive)
{
    if (flow) {
        flow->showSaveFailure(failure, interactive);
        return;
    }
    // With the screen gone there is no alert to fill, so an interactive failure shows nothing
    // here; saveToLibrary still logs it or passes it to the crash reporter.
    if (!interactive && viewModel.feedbackCenter())
        viewModel.feedbackCenter()->error(
            LexoTexts::formatted(QStringLiteral("capture.autoSaveFailed"), { failure.message }),
            LexoIcon::alertTriangle);
}

} // namespace

CaptureSaveFlow::CaptureSaveFlow(CaptureViewModel &viewModel, LibraryGroupsProviding &library,
    AudioSettingsSyncing *audioSettingsSync, UserDefaults &defaults, CrashReporter &crashReporter, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_library(library)
    , m_audioSettingsSync(audioSettingsSync)
    , m_defaults(defaults)
    , m_crashReporter(crashReporter)
{
    // Keeps an open picker's list in step with the library. With this as the context object, the
    // connection ends when the flow is destroyed.
    connect(&m_library, &LibraryGroupsProviding::groupsChanged, this, [this] {
        if (m_groupPicker)
            m_groupPicker->setGroups(m_library.groups());
    });
}

bool CaptureSaveFlow::autoSave() const
{
    return m_defaults.boolValue(autoSaveKey);
}

QString CaptureSaveFlow::lastUsedGroupID() const
{
    // A preference that was never set reads as an empty string, so callers need not handle none.
    return m_defaults.string(lastUsedGroupIDKey).value_or(QString());
}

std::optional<CaptureTimelineItem> CaptureSaveFlow::turnWithID(const QString &id) const
{
    return m_viewModel.timeline().item(id);
}

void CaptureSaveFlow::setShowingGroupPicker(bool showing)
{
    // Asking for the state already on show changes nothing, so an open picker is not replaced by a
    // fresh one.
    if (showing == m_showingGroupPicker)
        return;
    m_showingGroupPicker = showing;
    // The old picker must outlive this call: its own picked or cancelled signal may be what led
    // here, and listeners should see the new value before it goes. The deleteLater below frees it
    // once control is back in the event loop.
    QPointer<GroupPickerSheetState> old = m_groupPicker;
    m_groupPicker = nullptr;
    if (showing) {
        // Fresh states each time: not creating, empty name, no error, not busy.
        m_groupPicker = new GroupPickerSheetState(
            m_library.groups(), [this](QString name) { return createGroupFromPicker(std::move(name)); }, this);
        // Connected before the change is announced, so a picker is never on show with its choice
        // unheard.
        connect(m_groupPicker, &GroupPickerSheetState::picked, this, &CaptureSaveFlow::handleGroupPicked);
        connect(m_groupPicker, &GroupPickerSheetState::cancelled, this, &CaptureSaveFlow::cancelGroupPicker);
    }
    Q_EMIT showingGroupPickerChanged();
    if (old)
        old->deleteLater();
}

void CaptureSaveFlow::setSaveError(const std::optional<ErrorState> &error)
{
    if (error == m_saveError)
        return;
    m_saveError = error;
    Q_EMIT saveErrorChanged();
}

void CaptureSaveFlow::dismissSaveError()
{
    setSaveError(std::nullopt);
}

void CaptureSaveFlow::autoSaveIfEnabled(const CaptureTimelineItem &turn)
{
    // A turn with a group name counts as saved and is not uploaded again. The returned task can be
    // dropped, because a QCoro task starts at once and runs on without an owner.
    if (autoSave() && !turn.savedGroupName)
        (void)autoSaveWithDefaultGroup(turn);
}

QCoro::Task<> CaptureSaveFlow::autoSaveWithDefaultGroup(CaptureTimelineItem turn)
{
    // Lives in the coroutine's frame, not in the flow, so it can still be asked after the flow is
    // destroyed.
    const QPointer<CaptureSaveFlow> self(this);
    QCoro::Task<std::optional<LibraryGroupResponse>> resolving = resolveTargetGroup();
    const std::optional<LibraryGroupResponse> group = co_await std::move(resolving);
    // Without a group an automatic save ends silently, where saveFromCard would open the picker.
    if (!self || !group)
        co_return;
    QCoro::Task<> saving = saveToLibrary(turn, *group, false);
    co_await std::move(saving);
}

void CaptureSaveFlow::saveFromCardOf(const QString &id)
{
    // An id that the timeline does not know is ignored.
    if (const std::optional<CaptureTimelineItem> turn = turnWithID(id))
        (void)saveFromCard(*turn);
}

QCoro::Task<> CaptureSaveFlow::saveFromCard(CaptureTimelineItem turn)
{
    const QPointer<CaptureSaveFlow> self(this);
    QCoro::Task<std::optional<LibraryGroupResponse>> resolving = resolveTargetGroup();
    const std::optional<LibraryGroupResponse> group = co_await std::move(resolving);
    if (!self)
        co_return;
    if (!group) {
        // Stored before the picker opens, so that a choice finds the turn waiting in
        // handleGroupPicked.
        m_pendingSaveItem = turn;
        setShowingGroupPicker(true);
        co_return;
    }
    QCoro::Task<> saving = saveToLibrary(turn, *group, true);
    co_await std::move(saving);
}

void CaptureSaveFlow::presentGroupPickerForChangeOf(const QString &id)
{
    if (const std::optional<CaptureTimelineItem> turn = turnWithID(id))
        presentGroupPickerForChange(*turn);
}

void CaptureSaveFlow::presentGroupPickerForChange(const CaptureTimelineItem &turn)
{
    m_pendingChangeItem = turn;
    (void)runPresentGroupPickerForChange();
}

QCoro::Task<> CaptureSaveFlow::runPresentGroupPickerForChange()
{
    // Groups already there are used without another fetch; the constructor's connection brings
    // later changes into the picker.
    if (m_library.groups().isEmpty()) {
        const QPointer<CaptureSaveFlow> self(this);
        QCoro::Task<> loading = m_library.loadGroups(false);
        co_await std::move(loading);
        if (!self)
            co_return;
    }
    // The list may still be empty at this point; the picker opens all the same, as a group can be
    // created from it.
    setShowingGroupPicker(true);
}

QCoro::Task<std::optional<LibraryGroupResponse>> CaptureSaveFlow::resolveTargetGroup()
{
    const QPointer<CaptureSaveFlow> self(this);
    // The library is promised to outlive the flow, not this task, which may run on after the flow.
    // Hence the QPointer.
    QCoro::Task<std::optional<LibraryGroupResponse>> resolving
        = LibrarySaveTarget::resolve(QPointer<LibraryGroupsProviding>(&m_library), lastUsedGroupID());
    std::optional<LibraryGroupResponse> group = co_await std::move(resolving);
    if (!self)
        co_return std::nullopt;
    co_return group;
}

bool CaptureSaveFlow::isLastUsedGroup(const LibraryGroupResponse &group) const
{
    return group.id == lastUsedGroupID();
}

void CaptureSaveFlow::handleGroupPicked(const LibraryGroupResponse &picked)
{
    const LibraryGroupResponse group = picked; // the picker that sent it goes away below
    setShowingGroupPicker(false);
    // Needed for a change of group, which does not pass through saveToLibrary. For a save, the
    // second call there finds the same id and returns.
    rememberLastUsedGroup(group.id);
    // A waiting change wins over a waiting save if both are set. Both coroutines take the turn by
    // value, so the resets below cannot pull it away from them.
    if (m_pendingChangeItem)
        (void)runChangeGroup(*m_pendingChangeItem, group);
    else if (m_pendingSaveItem)
        (void)runSaveFromPicker(*m_pendingSaveItem, group);
    m_pendingSaveItem.reset();
    m_pendingChangeItem.reset();
}

QCoro::Task<> CaptureSaveFlow::runChangeGroup(CaptureTimelineItem turn, LibraryGroupResponse group)
{
    const QPointer<CaptureSaveFlow> self(this);
    std::optional<ErrorState> failure;
    try {
        QCoro::Task<> changing = m_viewModel.turnActions().changeGroup(turn, group);
        co_await std::move(changing);
    } catch (...) {
        // Must be read inside the handler, where the current exception is still set; it is shown
        // only after the flow is known to exist.
        failure = failureState(
            std::current_exception(), LexoTexts::string(QStringLiteral("capture.changeGroupFailedRetry")));
    }
    if (self && failure)
        setSaveError(failure);
}

QCoro::Task<> CaptureSaveFlow::runSaveFromPicker(CaptureTimelineItem turn, LibraryGroupResponse group)
{
    QCoro::Task<> saving = saveToLibrary(std::move(turn), std::move(group), true);
    co_await std::move(saving);
}

void CaptureSaveFlow::cancelGroupPicker()
{
    setShowingGroupPicker(false);
    m_pendingSaveItem.reset();
    m_pendingChangeItem.reset();
}

QCoro::Task<LibraryGroupResponse> CaptureSaveFlow::createGroupFromPicker(QString name)
{
    // Nothing is caught here: an exception from the library passes through the task to whoever
    // awaits it.
    QCoro::Task<LibraryGroupResponse> creating = m_library.createGroup(name);
    LibraryGroupResponse created = co_await std::move(creating);
    co_return created;
}

void CaptureSaveFlow::rememberLastUsedGroup(const QString &groupID)
{
    // Guards the account push as well as the write: three saves in a row into one group push at
    // most once.
    if (lastUsedGroupID() == groupID)
        return;
    m_defaults.setValue(lastUsedGroupIDKey, groupID);
    (void)pushDefaultLibrary(groupID);
}

QCoro::Task<> CaptureSaveFlow::pushDefaultLibrary(QString groupID)
{
    if (!m_audioSettingsSync)
        co_return;
    // On failure the account keeps its old default; the local choice stands.
    QCoro::Task<> pushing = detached(m_audioSettingsSync->pushDefaultLibrary(groupID), m_crashReporter, LexoLog::sync(),
        QStringLiteral("push defaultLibraryId"));
    co_await std::move(pushing);
}

void CaptureSaveFlow::showSaveFailure(const ErrorState &failure, bool interactive)
{
    if (interactive) {
        setSaveError(failure);
        return;
    }
    // Without a feedback center an automatic failure has nowhere to show and is passed over.
    if (FeedbackCenter *feedback = m_viewModel.feedbackCenter())
        feedback->error(LexoTexts::formatted(QStringLiteral("capture.autoSaveFailed"), { failure.message }),
            LexoIcon::alertTriangle);
}

QCoro::Task<> CaptureSaveFlow::saveToLibrary(CaptureTimelineItem turn, LibraryGroupResponse group, bool interactive)
{
    // A refusal ends the call before anything has changed. After a yes, the success path and the
    // failure path below each finish with endSaving, which a new path must do too.
    if (!m_viewModel.turnActions().beginSaving(turn.id))
        co_return;
    rememberLastUsedGroup(group.id);

    // From here on the screen may close: the save goes on with the model and services alone.
    const QPointer<CaptureSaveFlow> self(this);
    // After a wait only these locals may be used, since reading a member of a destroyed flow would
    // touch freed memory. The model has a QPointer too, so the save can stop when it is gone.
    const QPointer<CaptureViewModel> viewModel(&m_viewModel);
    LibraryGroupsProviding &library = m_library;
    CrashReporter *crashReporter = &m_crashReporter;
    // Shown saved at once; the upload goes once the cache holds the save, so that a process ending
    // before the server marks the turn leaves the next launch what to settle.
    QCoro::Task<> beginning = m_viewModel.timeline().beginSave(turn.id, group.id, group.name);
    co_await std::move(beginning);
    if (!viewModel)
        co_return;
    std::optional<MobileCaptureResponse> response;
    // After the try exactly one of the two is set: the response if the call returned, the
    // exception if it threw.
    std::exception_ptr failure;
    try {
        // The library reads the group again once the server took the save.
        QCoro::Task<MobileCaptureResponse> uploading = library.saveCaptured(saveUploadItem(turn), group.id, {});
        response = co_await std::move(uploading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!viewModel)
        co_return;

    // The server can answer without having saved anything, so success also needs a saved item. One
    // turn was sent, so the first entry is taken as its result.
    if (response && !response->savedItems.isEmpty()) {
        const MobileCaptureResponse::SavedItem saved = response->savedItems.first();
        // Repeats the group that beginSave set and adds the unit id, which is known only from the
        // answer.
        viewModel->timeline().setSaved(turn.id, group.id, group.name, saved.unitId);
        if (interactive) {
            if (const std::optional<QString> message = saveDedupeMessage(saved))
                viewModel->turnActions().showInfo(*message);
        }
        LexoLog::notice(LexoLog::app(), u"Capture saved to library · group=%{private}s", { group.name });
        viewModel->turnActions().endSaving(turn.id);
        co_return;
    }

    // The three empty values take back the saved state shown by beginSave. This comes before the
    // message, so the turn already reads as unsaved when the failure shows.
    viewModel->timeline().setSaved(turn.id, std::nullopt, std::nullopt, std::nullopt);
    // An answer without saved items brings no exception, so its error state is built by hand and
    // the number of failed items is logged.
    if (response) {
        deliverSaveFailure(self, *viewModel,
            ErrorState { {}, LexoTexts::string(QStringLiteral("capture.serverSaveFailed")), {}, false }, interactive);
        LexoLog::error(LexoLog::network(), u"Capture save · 200 but savedItems empty · failed=%ld",
            { qint64(response->failedItems.size()) });
    } else {
        deliverSaveFailure(self, *viewModel,
            failureState(failure, LexoTexts::string(QStringLiteral("capture.saveFailedRetry"))), interactive);
        (void)reportedFailure(failure, *crashReporter, QStringLiteral("capture-bookmark-save"));
    }
    viewModel->turnActions().endSaving(turn.id);
}

} // namespace lexo
