#include "LexoFeatures/Capture/CaptureView.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Capture/LibraryGroupsProviding.h"
#include "LexoPlatform/CrashReporter.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/account/AudioSettingsSyncing.h"
#include "LexoServices/account/ReviewPromptTiming.h"
#include "LexoServices/account/ReviewRequesting.h"
#include "LexoServices/audio/AudioPlaybackServicing.h"
#include "LexoServices/capture/MobileCapturing.h"
#include "domain/errors/LexoError.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QDateTime>
#include <QTimeZone>

#include <exception>
#include <memory>

namespace lexo {

namespace {

std::optional<LibraryGroupResponse> saveGroupWithID(const QList<LibraryGroupResponse> &groups, const QString &id)
{
    for (const LibraryGroupResponse &group : groups) {
        if (group.id == id)
            return group;
    }
    return std::nullopt;
}

// The inline message of a save's dedupe outcome; none for a plain save.
std::optional<QString> saveDedupeMessage(const MobileCaptureResponse::SavedItem &saved)
{
    if (saved.dedupeCase == u"CASE_1_DUPLICATE")
        return LexoTexts::string(QStringLiteral("capture.alreadyInLibrary"));
    if (saved.dedupeCase == u"CASE_2_MERGE_SENSES" && saved.mergedSenseCount && *saved.mergedSenseCount > 0)
        return LexoTexts::formatted(
            QStringLiteral("capture.mergedMeanings"), { QString::number(*saved.mergedSenseCount) });
    return std::nullopt;
}

MobileCaptureItem saveUploadItem(const CaptureTimelineItem &turn)
{
    return MobileCaptureItem(turn.word, turn.translation, turn.pronunciation, turn.partOfSpeech, turn.scenario,
        QDateTime::fromMSecsSinceEpoch(turn.createdAtMs, QTimeZone::utc()), turn.contentType, turn.meanings,
        turn.frequency, turn.lemma, turn.stressTokens, turn.sentenceTokens);
}

// A failure of a save whose screen may be gone: the alert needs the screen, the toast only the model.
void deliverSaveFailure(
    const QPointer<CaptureView> &view, CaptureViewModel &viewModel, const QString &message, bool interactive)
{
    if (view) {
        view->showSaveFailure(message, interactive);
        return;
    }
    if (!interactive && viewModel.feedbackCenter())
        viewModel.feedbackCenter()->error(
            LexoTexts::formatted(QStringLiteral("capture.autoSaveFailed"), { message }), LexoIcon::alertTriangle);
}

} // namespace

CaptureView::CaptureView(CaptureViewModel &viewModel, MobileCapturing &mobileCapture,
    LibraryGroupsProviding &libraryViewModel, VoiceCapturing &voiceCapture, AudioSettingsSyncing *audioSettingsSync,
    FloatingFocusCoordinator *floatingFocusCoordinator, ReviewRequesting *requestReview,
    ReviewPromptTiming &reviewPrompt, AudioPlaybackServicing &audio, UserDefaults &defaults,
    CrashReporter &crashReporter, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_mobileCapture(mobileCapture)
    , m_library(libraryViewModel)
    , m_audioSettingsSync(audioSettingsSync)
    , m_floatingFocusCoordinator(floatingFocusCoordinator)
    , m_requestReview(requestReview)
    , m_reviewPrompt(reviewPrompt)
    , m_audio(audio)
    , m_defaults(defaults)
    , m_crashReporter(crashReporter)
    , m_voiceInput(new VoiceInputController(voiceCapture, viewModel, entryPoint(), this))
{
    connect(&m_viewModel, &CaptureViewModel::turnFinalized, this, &CaptureView::onTurnFinished);
    connect(&m_library, &LibraryGroupsProviding::groupsChanged, this, [this] {
        if (m_groupPicker)
            m_groupPicker->setGroups(m_library.groups());
        m_viewModel.followGroupNames(m_library.groups());
    });
    m_viewModel.followGroupNames(m_library.groups());
    connect(&m_viewModel, &CaptureViewModel::stateChanged, this, &CaptureView::liveTurnChanged);
}

CaptureView::~CaptureView() = default;

bool CaptureView::autoSave() const
{
    return m_defaults.boolValue(autoSaveKey);
}

bool CaptureView::autoPlayAfterTranslation() const
{
    return m_defaults.boolValue(autoPlayAfterTranslationKey);
}

QString CaptureView::lastUsedGroupID() const
{
    return m_defaults.string(lastUsedGroupIDKey).value_or(QString());
}

QString CaptureView::cardTagPrefsJSON() const
{
    return m_defaults.string(cardTagPrefsKey).value_or(QStringLiteral("[]"));
}

std::optional<CaptureTimelineItem> CaptureView::turnWithID(const QString &id) const
{
    for (const CaptureTimelineItem &turn : m_viewModel.timeline()) {
        if (turn.id == id)
            return turn;
    }
    return std::nullopt;
}

void CaptureView::setShowingGroupPicker(bool showing)
{
    if (showing == m_showingGroupPicker)
        return;
    m_showingGroupPicker = showing;
    QPointer<GroupPickerSheetState> old = m_groupPicker;
    m_groupPicker = nullptr;
    if (showing) {
        // Fresh states each time: not creating, empty name, no error, not busy.
        m_groupPicker = new GroupPickerSheetState(
            m_library.groups(), [this](QString name) { return createGroupFromPicker(std::move(name)); }, this);
        connect(m_groupPicker, &GroupPickerSheetState::picked, this, &CaptureView::handleGroupPicked);
        connect(m_groupPicker, &GroupPickerSheetState::cancelled, this, &CaptureView::cancelGroupPicker);
    }
    Q_EMIT showingGroupPickerChanged();
    if (old)
        old->deleteLater();
}

void CaptureView::setSaveError(const std::optional<QString> &error)
{
    if (error == m_saveError)
        return;
    m_saveError = error;
    Q_EMIT saveErrorChanged();
}

void CaptureView::dismissSaveError()
{
    setSaveError(std::nullopt);
}

QString CaptureView::relativeTime(qint64 createdAtMs, const QDateTime &now, const QTimeZone &zone)
{
    const double elapsed = double(now.toMSecsSinceEpoch() - createdAtMs) / 1000.0;
    if (elapsed < 60)
        return LexoTexts::string(QStringLiteral("capture.timeJustNow"));
    if (elapsed < 3600)
        return LexoTexts::formatted(
            QStringLiteral("capture.timeMinutesAgo"), { QString::number(qint64(elapsed / 60)) });
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(createdAtMs, zone);
    const QDate today = now.toTimeZone(zone).date();
    const QString time = date.toString(QStringLiteral("HH:mm"));
    if (date.date() == today)
        return LexoTexts::formatted(QStringLiteral("capture.timeToday"), { time });
    if (date.date() == today.addDays(-1))
        return LexoTexts::formatted(QStringLiteral("capture.timeYesterday"), { time });
    if (date.date().year() == today.year())
        return date.toString(QStringLiteral("MM-dd HH:mm"));
    return QString::number(date.date().year()) + date.toString(QStringLiteral("-MM-dd"));
}

void CaptureView::onTurnFinished(const QString &id)
{
    const std::optional<CaptureTimelineItem> turn = turnWithID(id);
    if (!turn || !m_viewModel.claimFinalize(id))
        return;
    m_reviewPrompt.recordTranslation();
    if (m_requestReview && m_reviewPrompt.shouldPrompt()) {
        m_requestReview->requestReview();
        m_reviewPrompt.markPrompted();
    }
    autoSaveIfEnabled(*turn);
    if (autoPlayAfterTranslation())
        m_audio.speak(turn->word);
}

void CaptureView::autoSaveIfEnabled(const CaptureTimelineItem &turn)
{
    if (autoSave() && !turn.savedGroupName)
        (void)autoSaveWithDefaultGroup(turn);
}

QCoro::Task<> CaptureView::autoSaveWithDefaultGroup(CaptureTimelineItem turn)
{
    const QPointer<CaptureView> self(this);
    QCoro::Task<std::optional<LibraryGroupResponse>> resolving = resolveTargetGroup();
    const std::optional<LibraryGroupResponse> group = co_await std::move(resolving);
    if (!self || !group)
        co_return;
    QCoro::Task<> saving = saveToLibrary(turn, *group, false);
    co_await std::move(saving);
}

void CaptureView::saveFromCardOf(const QString &id)
{
    if (const std::optional<CaptureTimelineItem> turn = turnWithID(id))
        (void)saveFromCard(*turn);
}

QCoro::Task<> CaptureView::saveFromCard(CaptureTimelineItem turn)
{
    const QPointer<CaptureView> self(this);
    QCoro::Task<std::optional<LibraryGroupResponse>> resolving = resolveTargetGroup();
    const std::optional<LibraryGroupResponse> group = co_await std::move(resolving);
    if (!self)
        co_return;
    if (!group) {
        m_pendingSaveItem = turn;
        setShowingGroupPicker(true);
        co_return;
    }
    QCoro::Task<> saving = saveToLibrary(turn, *group, true);
    co_await std::move(saving);
}

void CaptureView::presentGroupPickerForChangeOf(const QString &id)
{
    if (const std::optional<CaptureTimelineItem> turn = turnWithID(id))
        presentGroupPickerForChange(*turn);
}

void CaptureView::presentGroupPickerForChange(const CaptureTimelineItem &turn)
{
    m_pendingChangeItem = turn;
    (void)runPresentGroupPickerForChange();
}

QCoro::Task<> CaptureView::runPresentGroupPickerForChange()
{
    if (m_library.groups().isEmpty()) {
        const QPointer<CaptureView> self(this);
        QCoro::Task<> loading = m_library.loadGroups(false);
        co_await std::move(loading);
        if (!self)
            co_return;
    }
    setShowingGroupPicker(true);
}

QCoro::Task<std::optional<LibraryGroupResponse>> CaptureView::resolveTargetGroup()
{
    const QPointer<CaptureView> self(this);
    if (m_library.groups().isEmpty()) {
        QCoro::Task<> loading = m_library.loadGroups(false);
        co_await std::move(loading);
        if (!self)
            co_return std::nullopt;
    }
    const QString lastUsed = lastUsedGroupID();
    if (!lastUsed.isEmpty()) {
        std::optional<LibraryGroupResponse> found = saveGroupWithID(m_library.groups(), lastUsed);
        if (found)
            co_return found;
        QCoro::Task<> refreshing = m_library.refreshGroups();
        co_await std::move(refreshing);
        if (!self)
            co_return std::nullopt;
        found = saveGroupWithID(m_library.groups(), lastUsed);
        if (found)
            co_return found;
    }
    const QList<LibraryGroupResponse> groups = m_library.groups();
    for (const LibraryGroupResponse &group : groups) {
        if (isInboxGroupName(group.name)) {
            std::optional<LibraryGroupResponse> inbox = group;
            co_return inbox;
        }
    }
    std::optional<LibraryGroupResponse> first;
    if (!groups.isEmpty())
        first = groups.first();
    co_return first;
}

bool CaptureView::isLastUsedGroup(const LibraryGroupResponse &group) const
{
    return group.id == lastUsedGroupID();
}

void CaptureView::handleGroupPicked(const LibraryGroupResponse &picked)
{
    const LibraryGroupResponse group = picked; // the picker that sent it goes away below
    setShowingGroupPicker(false);
    rememberLastUsedGroup(group.id);
    if (m_pendingChangeItem)
        (void)runChangeGroup(*m_pendingChangeItem, group);
    else if (m_pendingSaveItem)
        (void)runSaveFromPicker(*m_pendingSaveItem, group);
    m_pendingSaveItem.reset();
    m_pendingChangeItem.reset();
}

QCoro::Task<> CaptureView::runChangeGroup(CaptureTimelineItem turn, LibraryGroupResponse group)
{
    const QPointer<CaptureView> self(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<> changing = m_viewModel.changeGroup(turn, group);
        co_await std::move(changing);
    } catch (const LexoError &error) {
        failure = error.userMessage();
    } catch (const std::exception &) {
        failure = LexoTexts::string(QStringLiteral("capture.changeGroupFailedRetry"));
    }
    if (self && failure)
        setSaveError(failure);
}

QCoro::Task<> CaptureView::runSaveFromPicker(CaptureTimelineItem turn, LibraryGroupResponse group)
{
    QCoro::Task<> saving = saveToLibrary(std::move(turn), std::move(group), true);
    co_await std::move(saving);
}

void CaptureView::cancelGroupPicker()
{
    setShowingGroupPicker(false);
    m_pendingSaveItem.reset();
    m_pendingChangeItem.reset();
}

QCoro::Task<LibraryGroupResponse> CaptureView::createGroupFromPicker(QString name)
{
    QCoro::Task<LibraryGroupResponse> creating = m_library.createGroup(name);
    LibraryGroupResponse created = co_await std::move(creating);
    co_return created;
}

void CaptureView::rememberLastUsedGroup(const QString &groupID)
{
    if (lastUsedGroupID() == groupID)
        return;
    m_defaults.setValue(lastUsedGroupIDKey, groupID);
    (void)pushDefaultLibrary(groupID);
}

QCoro::Task<> CaptureView::pushDefaultLibrary(QString groupID)
{
    if (!m_audioSettingsSync)
        co_return;
    try {
        QCoro::Task<> pushing = m_audioSettingsSync->pushDefaultLibrary(groupID);
        co_await std::move(pushing);
    } catch (...) {
        // The account keeps its old default; the local choice stands.
    }
}

void CaptureView::showSaveFailure(const QString &message, bool interactive)
{
    if (interactive) {
        setSaveError(message);
        return;
    }
    if (FeedbackCenter *feedback = m_viewModel.feedbackCenter())
        feedback->error(
            LexoTexts::formatted(QStringLiteral("capture.autoSaveFailed"), { message }), LexoIcon::alertTriangle);
}

QCoro::Task<> CaptureView::saveToLibrary(CaptureTimelineItem turn, LibraryGroupResponse group, bool interactive)
{
    if (!m_viewModel.beginSaving(turn.id))
        co_return;
    rememberLastUsedGroup(group.id);
    m_viewModel.updateSavedState(turn.id, group.id, group.name, std::nullopt);

    // From here on the screen may close: the save goes on with the model and services alone.
    const QPointer<CaptureView> self(this);
    const QPointer<CaptureViewModel> viewModel(&m_viewModel);
    const QPointer<LibraryGroupsProviding> library(&m_library);
    CrashReporter *crashReporter = &m_crashReporter;
    std::optional<MobileCaptureResponse> response;
    std::unique_ptr<LexoError> lexoError;
    try {
        QCoro::Task<MobileCaptureResponse> uploading = m_mobileCapture.upload(saveUploadItem(turn), group.id);
        response = co_await std::move(uploading);
    } catch (const LexoError &error) {
        lexoError = error.clone();
    } catch (const std::exception &) {
        // Shown with the fixed retry text below.
    }
    if (!viewModel)
        co_return;

    if (response && !response->savedItems.isEmpty()) {
        const MobileCaptureResponse::SavedItem saved = response->savedItems.first();
        viewModel->updateSavedState(turn.id, group.id, group.name, saved.unitId);
        viewModel->mirrorSavedState(turn.id, group.id, group.name, saved.unitId);
        if (interactive) {
            if (const std::optional<QString> message = saveDedupeMessage(saved))
                viewModel->showInfo(*message);
        }
        LexoLog::notice(LexoLog::app(), u"Capture saved to library · group=%{private}s", { group.name });
        if (library) {
            try {
                QCoro::Task<> refreshing = library->refreshAfterSave(group.id);
                co_await std::move(refreshing);
            } catch (...) {
                // The library keeps its own error state.
            }
        }
        if (viewModel)
            viewModel->endSaving(turn.id);
        co_return;
    }

    viewModel->updateSavedState(turn.id, std::nullopt, std::nullopt, std::nullopt);
    viewModel->mirrorSavedState(turn.id, std::nullopt, std::nullopt, std::nullopt);
    if (response) {
        deliverSaveFailure(
            self, *viewModel, LexoTexts::string(QStringLiteral("capture.serverSaveFailed")), interactive);
        LexoLog::error(LexoLog::network(), u"Capture save · 200 but savedItems empty · failed=%ld",
            { qint64(response->failedItems.size()) });
    } else if (lexoError) {
        deliverSaveFailure(self, *viewModel, lexoError->userMessage(), interactive);
        crashReporter->capture(*lexoError, QStringLiteral("capture-bookmark-save"));
    } else {
        deliverSaveFailure(self, *viewModel, LexoTexts::string(QStringLiteral("capture.saveFailedRetry")), interactive);
    }
    viewModel->endSaving(turn.id);
}

} // namespace lexo
