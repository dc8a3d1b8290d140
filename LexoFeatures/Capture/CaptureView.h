#pragma once

#include "LexoCards/CardTagPreferences.h"
#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Capture/CaptureSaveFlow.h"
#include "LexoFeatures/Capture/CaptureTagSheetState.h"
#include "LexoFeatures/Capture/CaptureTimelineItem.h"
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoFeatures/Capture/FloatingFocusCoordinator.h"
#include "LexoFeatures/Capture/VoiceInputController.h"
#include "LexoFeatures/Groups/GroupPickerSheetState.h"
#include "LexoServices/capture/VoiceCapturing.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QCoro/QCoroTask>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class AudioPlaybackServicing;
class AudioSettingsSyncing;
class Clock;
class CrashReporter;
class IdentitySessioning;
class LibraryGroupsProviding;
class ReviewPromptTiming;
class ReviewRequesting;
class UserDefaults;

// The translate screen, one per window that shows it (the main window and the floating panel may
// share one view model): its preferences, read from the user defaults when used; the once-per-turn
// effects of a finished translation (review count, automatic save, automatic pronunciation), claimed
// so that only one screen runs them; the cards' actions. Saving into library groups, the voice input
// and the cards' tag sheet are its parts.
class CaptureView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(lexo::CaptureViewModel *viewModel READ viewModel CONSTANT)
    // Saving turns into library groups, the group picker and the save alert.
    Q_PROPERTY(lexo::CaptureSaveFlow *saveFlow READ saveFlow CONSTANT)
    // The dock's voice input.
    Q_PROPERTY(lexo::VoiceInputController *voiceInput READ voiceInput CONSTANT)
    // The model's toast centre; null without one (no toasts).
    Q_PROPERTY(lexo::FeedbackCenter *feedbackCenter READ feedbackCenter CONSTANT)
    Q_PROPERTY(lexo::FloatingFocusCoordinator *floatingFocusCoordinator READ floatingFocusCoordinator CONSTANT)
    // The time the cards' time labels count from: the clock's wall time, read again by the screen
    // every minute.
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    // The live turn as the screen draws it, from the model's state (see liveTurn()).
    Q_PROPERTY(QVariantMap liveTurn READ liveTurn NOTIFY liveTurnChanged)
    // The cards' tag sheet.
    Q_PROPERTY(lexo::CaptureTagSheetState *tagSheet READ tagSheet CONSTANT)
    // The card-tag preferences the cards' chips follow.
    Q_PROPERTY(lexo::CardTagPreferences *cardTags READ cardTags CONSTANT)
    // Whether a screen shows this view; hiding it cancels a recording it started.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    // The live turn's case, as the model's state names it; QML reads it by name (`CaptureView.Phase.streaming`).
    enum class Phase { idle, submitting, streaming, finalized, failed };
    Q_ENUM(Phase)

    static inline const QString &autoPlayAfterTranslationKey = LexoSettingsKeys::autoPlayAfterTranslation;

    // The screen's four dependencies, then what its window provides (the floating panel's focus
    // coordinator, none in the main window; the store-review request, none where there is no store)
    // and the services it calls, then the clock of the time labels. All outlive the screen.
    CaptureView(CaptureViewModel &viewModel, LibraryGroupsProviding &libraryViewModel, VoiceCapturing &voiceCapture,
        AudioSettingsSyncing *audioSettingsSync, FloatingFocusCoordinator *floatingFocusCoordinator,
        ReviewRequesting *requestReview, ReviewPromptTiming &reviewPrompt, AudioPlaybackServicing &audio,
        UserDefaults &defaults, CrashReporter &crashReporter, Clock &clock, QObject *parent = nullptr);
    ~CaptureView() override;

    [[nodiscard]] CaptureViewModel *viewModel() const { return &m_viewModel; }
    [[nodiscard]] FloatingFocusCoordinator *floatingFocusCoordinator() const { return m_floatingFocusCoordinator; }

    // Preferences, read at each call.
    [[nodiscard]] bool autoPlayAfterTranslation() const;
    [[nodiscard]] CardTagPreferences *cardTags() const { return m_cardTags; }

    [[nodiscard]] CaptureSaveFlow *saveFlow() const { return m_saveFlow; }

    // A card's time label: just now under a minute (and for a time in the future), minutes under an
    // hour, then today's or yesterday's time by calendar date in `zone`, "MM-dd HH:mm" in the current
    // year and "yyyy-MM-dd" before it.
    [[nodiscard]] static QString relativeTime(
        qint64 createdAtMs, const QDateTime &now, const QTimeZone &zone = QTimeZone::systemTimeZone());
    [[nodiscard]] VoiceInputController *voiceInput() const { return m_voiceInput; }
    [[nodiscard]] FeedbackCenter *feedbackCenter() const { return m_viewModel.feedbackCenter(); }
    // Floating in the floating panel (it has a focus coordinator), else main.
    [[nodiscard]] CaptureEntryPoint entryPoint() const;
    [[nodiscard]] const QDateTime &now() const { return m_now; }
    Q_INVOKABLE void refreshNow();
    [[nodiscard]] Q_INVOKABLE QString timeText(qint64 createdAtMs, const QDateTime &now) const;
    // The live turn: `phase` (a `Phase`) and `query`; while streaming `headword` (word, else content, else the
    // query), `utterance` (word, else the query), `pronunciation`, `hasTranslation`, `translation`,
    // `meanings`, `contentType`, `partOfSpeech`, `frequencyLabel` and `scenario`.
    [[nodiscard]] QVariantMap liveTurn() const;
    [[nodiscard]] CaptureTagSheetState *tagSheet() const { return m_tagSheet; }
    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);

    // The screen came into view: the groups are loaded when there are none yet.
    Q_INVOKABLE void appear();
    // The timeline error's retry; without a session it asks for one, whose arrival restores it.
    Q_INVOKABLE void restoreTimeline();
    // The identity session the screen's own loads need: while it has no user (the China edition
    // before onboarding) appearing loads nothing; the session's arrival loads through the launch.
    void setIdentity(const IdentitySessioning *identity) { m_identity = identity; }
    // The dock: submit the input with this view's entry point.
    Q_INVOKABLE void submitInput();
    // The cards.
    Q_INVOKABLE void speak(const QString &text);
    Q_INVOKABLE void copyTranslationOf(const QString &id);
    Q_INVOKABLE void deleteTurnOf(const QString &id);
    Q_INVOKABLE void unsaveFromCardOf(const QString &id);
    // At most two chips ({label, tone}) after the card-tag preferences `prefs` (the screen passes
    // `cardTags.value`) of the turn's content type.
    [[nodiscard]] Q_INVOKABLE QVariantList tagChipsOf(const QString &id, const lexo::CardTagPrefsItem &prefs) const;

    // A translation finished as the turn `id`: the first screen to claim it counts it for the review
    // prompt, saves it automatically and speaks it, as the preferences say.
    void onTurnFinished(const QString &id);

Q_SIGNALS:
    void nowChanged();
    void liveTurnChanged();
    void shownChanged();
    // The input should take the keyboard focus (after a submission).
    void focusInputRequested();

private:
    [[nodiscard]] std::optional<CaptureTimelineItem> turnWithID(const QString &id) const;
    [[nodiscard]] bool hasSession() const;

    CaptureViewModel &m_viewModel;
    LibraryGroupsProviding &m_library;
    FloatingFocusCoordinator *m_floatingFocusCoordinator;
    ReviewRequesting *m_requestReview;
    ReviewPromptTiming &m_reviewPrompt;
    AudioPlaybackServicing &m_audio;
    UserDefaults &m_defaults;
    Clock &m_clock;
    const IdentitySessioning *m_identity = nullptr;

    QDateTime m_now;
    bool m_shown = false;
    CardTagPreferences *m_cardTags;
    CaptureSaveFlow *m_saveFlow;
    VoiceInputController *m_voiceInput;
    CaptureTagSheetState *m_tagSheet;
};

// The phase is the state's kind, case for case.
static_assert(static_cast<int>(CaptureView::Phase::idle) == static_cast<int>(CaptureState::Kind::idle)
    && static_cast<int>(CaptureView::Phase::submitting) == static_cast<int>(CaptureState::Kind::submitting)
    && static_cast<int>(CaptureView::Phase::streaming) == static_cast<int>(CaptureState::Kind::streaming)
    && static_cast<int>(CaptureView::Phase::finalized) == static_cast<int>(CaptureState::Kind::finalized)
    && static_cast<int>(CaptureView::Phase::failed) == static_cast<int>(CaptureState::Kind::failed));

} // namespace lexo
