/*
 * Assembles one translate screen from its parts and reacts to the shared view model. A finished
 * turn comes from the queue's signal, is looked up in the timeline and claimed, then passes
 * through the review count, the automatic save and the speech in that order. Group names flow the
 * other way, from the library into the timeline.
 */
#include "LexoFeatures/Capture/CaptureView.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Groups/LibraryGroupsProviding.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/account/ReviewPromptTiming.h"
#include "LexoServices/account/ReviewRequesting.h"
#include "LexoServices/audio/AudioPlaybackServicing.h"

#include <QDateTime>
#include <QTimeZone>

namespace lexo {

// entryPoint() is called while the members are still being initialised, so whatever it reads has
// to be declared before m_voiceInput in the class.
CaptureView::CaptureView(CaptureViewModel &viewModel, LibraryGroupsProviding &libraryViewModel,
    VoiceCapturing &voiceCapture, AudioSettingsSyncing *audioSettingsSync,
    FloatingFocusCoordinator *floatingFocusCoordinator, ReviewRequesting *requestReview,
    ReviewPromptTiming &reviewPrompt, AudioPlaybackServicing &audio, UserDefaults &defaults,
    CrashReporter &crashReporter, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_library(libraryViewModel)
    , m_floatingFocusCoordinator(floatingFocusCoordinator)
    , m_requestReview(requestReview)
    , m_reviewPrompt(reviewPrompt)
    , m_audio(audio)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_now(clock.wallNow())
    , m_cardTags(new CardTagPreferences(defaults, this))
    , m_saveFlow(new CaptureSaveFlow(viewModel, libraryViewModel, audioSettingsSync, defaults, crashReporter, this))
    , m_voiceInput(new VoiceInputController(voiceCapture, viewModel.queue(), entryPoint(), this))
    , m_tagSheet(new CaptureTagSheetState(viewModel.timeline(), this))
{
    connect(&m_viewModel.queue(), &CaptureTurnQueue::turnFinalized, this, &CaptureView::onTurnFinished);
    connect(&m_library, &LibraryGroupsProviding::groupsChanged, this,
        [this] { m_viewModel.timeline().followGroupNames(m_library.groups()); });
    // The signal reports only later changes, so the names already loaded are handed over once
    // here.
    m_viewModel.timeline().followGroupNames(m_library.groups());
    connect(&m_viewModel, &CaptureViewModel::stateChanged, this, &CaptureView::liveTurnChanged);
}

CaptureView::~CaptureView() = default;

bool CaptureView::autoPlayAfterTranslation() const
{
    return m_defaults.boolValue(autoPlayAfterTranslationKey);
}

std::optional<CaptureTimelineItem> CaptureView::turnWithID(const QString &id) const
{
    return m_viewModel.timeline().item(id);
}

QString CaptureView::relativeTime(qint64 createdAtMs, const QDateTime &now, const QTimeZone &zone)
{
    const double elapsed = double(now.toMSecsSinceEpoch() - createdAtMs) / 1000.0;
    if (elapsed < 60)
        return LexoTexts::string(QStringLiteral("capture.timeJustNow"));
    // The cast drops the fraction: 90 seconds gives 1 minute and 3599 seconds gives 59.
    if (elapsed < 3600)
        return LexoTexts::formatted(
            QStringLiteral("capture.timeMinutesAgo"), { QString::number(qint64(elapsed / 60)) });
    // From an hour on, the calendar date decides, not the age. At 00:30 a turn from 23:00 is 90
    // minutes old and reads as yesterday, while one from 23:50 has already returned above as 40
    // minutes ago.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(createdAtMs, zone);
    const QDate today = now.toTimeZone(zone).date();
    const QString time = date.toString(QStringLiteral("HH:mm"));
    if (date.date() == today)
        return LexoTexts::formatted(QStringLiteral("capture.timeToday"), { time });
    // Tested before the year, so on 1 January a turn of 31 December still reads as yesterday.
    if (date.date() == today.addDays(-1))
        return LexoTexts::formatted(QStringLiteral("capture.timeYesterday"), { time });
    if (date.date().year() == today.year())
        return date.toString(QStringLiteral("MM-dd HH:mm"));
    return QString::number(date.date().year()) + date.toString(QStringLiteral("-MM-dd"));
}

void CaptureView::onTurnFinished(const QString &id)
{
    const std::optional<CaptureTimelineItem> turn = turnWithID(id);
    // The claim comes second: a turn missing from the timeline returns without using it up.
    if (!turn || !m_viewModel.turnActions().claimFinalize(id))
        return;
    // Recorded even where there is no store to ask; markPrompted() runs only after a request was
    // really made.
    m_reviewPrompt.recordTranslation();
    if (m_requestReview && m_reviewPrompt.shouldPrompt()) {
        m_requestReview->requestReview();
        m_reviewPrompt.markPrompted();
    }
    // `turn` is a local copy, so the word spoken below stays valid even if the save changes the
    // timeline's row.
    m_saveFlow->autoSaveIfEnabled(*turn);
    if (autoPlayAfterTranslation())
        m_audio.speak(turn->word);
}

} // namespace lexo
