#pragma once

#include "LexoCards/CardTagPreferences.h"
#include "LexoFeatures/Practice/drills/DrillSession.h"
#include "LexoFeatures/Practice/drills/PracticeDetailFollower.h"
#include "LexoFeatures/Practice/drills/PracticeItem.h"
#include "LexoFeatures/Practice/drills/PracticeItemListModel.h"
#include "LexoFeatures/Practice/keyboard/KeyTarget.h"
#include "LexoFeatures/Practice/typing/PracticeSessionState.h"
#include "LexoFeatures/Practice/typing/TypingFocusTimer.h"
#include "LexoFeatures/Practice/typing/TypingSpeedMeter.h"
#include "LexoFeatures/Practice/typing/TypingStream.h"
#include "LexoFeatures/WordDetail/WordDetailViewModel.h"
#include "LexoServices/account/SignOutResetting.h"
#include "LexoServices/streams/DelaySlot.h"
#include "LexoServices/streams/IntentSlot.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lexo {

class AudioPlaybackServicing;
class Clock;
class FeedbackCenter;
class KeystrokeSounding;
class LibraryWords;
class PracticeArchiveStore;
class PracticeProficiencyStore;
class PreviewStreaming;
class UserDefaults;

// The typing drill: picks the library group to practise, turns its words into practice items and a
// stream of lines, takes the learner's keys, times every word (words per minute, five characters a
// word), records each item's speed, runs the 25-minute focus timer and speaks each item as its chunk
// comes up. One instance lives as long as the application. Its parts: the word timing
// (`TypingSpeedMeter`), the focus timer and recent activity (`TypingFocusTimer`) and the detail
// card (`PracticeDetailFollower`); this class keeps the group, the items, the stream and its input.
class PracticeViewModel final : public QObject, public SignOutResetting {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built once by the application")
    // The groups, the selected one and where the drill stands.
    Q_PROPERTY(lexo::DrillSession *session READ session CONSTANT)
    // Empty without a current item.
    Q_PROPERTY(QString currentItemID READ currentItemIDText NOTIFY currentItemIDChanged)
    // The default value (not `isValid`) without one.
    Q_PROPERTY(lexo::PracticeItem currentItem READ currentItemValue NOTIFY currentItemChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(int masteredCount READ masteredCount NOTIFY masteredCountChanged)
    // Words per minute of the word being typed, when `hasLiveWPM`.
    Q_PROPERTY(int liveWPM READ liveWPMNumber NOTIFY liveWPMChanged)
    Q_PROPERTY(bool hasLiveWPM READ hasLiveWPM NOTIFY liveWPMChanged)
    Q_PROPERTY(double liveAccuracy READ sessionAccuracy NOTIFY streamChanged)
    Q_PROPERTY(int wordIndexInChunk READ wordIndexInChunk NOTIFY streamChanged)
    Q_PROPERTY(bool isCurrentLineComplete READ isCurrentLineComplete NOTIFY streamChanged)
    // The default value when there is nothing to press.
    Q_PROPERTY(lexo::KeyTarget nextKeyTarget READ nextKeyTargetValue NOTIFY streamChanged)
    Q_PROPERTY(bool recentlyTyping READ recentlyTyping NOTIFY recentlyTypingChanged)
    Q_PROPERTY(bool pomodoroFinished READ pomodoroFinished NOTIFY focusTimerChanged)
    Q_PROPERTY(QString focusTimerText READ focusTimerText NOTIFY focusTimerChanged)
    Q_PROPERTY(bool isFocusTimerIdle READ isFocusTimerIdle NOTIFY focusTimerChanged)
    // The group's items for the list beside the panel: the mastered first, each with its best recent speed.
    Q_PROPERTY(lexo::PracticeItemListModel *itemList READ itemList CONSTANT)
    // The stored card-tag preferences the detail card's tags follow.
    Q_PROPERTY(lexo::CardTagPreferences *cardTags READ cardTags CONSTANT)
    Q_PROPERTY(lexo::WordDetailViewModel *currentDetail READ currentDetail NOTIFY currentDetailChanged)
    // The practice screen's toasts (a refused mastered-item change); null without one.
    Q_PROPERTY(lexo::FeedbackCenter *feedbackCenter READ feedbackCenter CONSTANT)
    Q_MOC_INCLUDE("LexoDesignSystem/feedback/FeedbackCenter.h")

public:
    using Instant = std::chrono::milliseconds;

    // TypingStream::AdvanceResult as QML reads it, case for case.
    enum class Advance { advanced, refreshed, blocked };
    Q_ENUM(Advance)

    static constexpr int focusTimerSeconds = TypingFocusTimer::focusSeconds;

    // `proficiency`, `preview` and `feedback` may be null (nothing recorded; no detail cards; refusals
    // untold). A `reflowDebounceMs` below 1 re-wraps at once.
    PracticeViewModel(LibraryWords &library, PracticeArchiveStore &archive, PracticeProficiencyStore *proficiency,
        UserDefaults &defaults, KeystrokeSounding &sounds, AudioPlaybackServicing &speaker, PreviewStreaming *preview,
        Clock &clock, qint64 reflowDebounceMs, FeedbackCenter *feedback = nullptr, QObject *parent = nullptr);
    ~PracticeViewModel() override;

    [[nodiscard]] DrillSession *session() { return &m_session; }
    [[nodiscard]] const DrillSession *session() const { return &m_session; }
    [[nodiscard]] const QList<PracticeItem> &items() const { return m_items; }
    [[nodiscard]] const std::optional<TypingStream> &stream() const { return m_stream; }
    [[nodiscard]] const std::optional<QString> &currentItemID() const { return m_currentItemID; }
    [[nodiscard]] std::optional<PracticeItem> currentItem() const;
    [[nodiscard]] const std::optional<qint64> &liveWPM() const { return m_liveWPM; }
    [[nodiscard]] int itemCount() const { return int(m_items.size()); }
    [[nodiscard]] int masteredCount() const;
    [[nodiscard]] double sessionAccuracy() const;
    [[nodiscard]] int wordIndexInChunk() const;
    [[nodiscard]] bool isCurrentLineComplete() const;
    [[nodiscard]] std::optional<KeyTarget> nextKeyTarget() const;
    [[nodiscard]] bool recentlyTyping() const { return m_focus.recentlyTyping(); }
    [[nodiscard]] bool pomodoroRunning() const { return m_focus.running(); }
    [[nodiscard]] bool pomodoroFinished() const { return m_focus.finished(); }
    [[nodiscard]] QString focusTimerText() const;
    [[nodiscard]] bool isFocusTimerIdle() const;
    [[nodiscard]] WordDetailViewModel *currentDetail() const { return m_details.current(); }
    [[nodiscard]] PracticeItemListModel *itemList() { return &m_itemList; }
    [[nodiscard]] CardTagPreferences *cardTags() const { return m_cardTags; }
    [[nodiscard]] FeedbackCenter *feedbackCenter() const { return m_feedback; }

    Q_INVOKABLE void reloadItems();
    Q_INVOKABLE void restartStream();
    // The account ended: the session left and the groups offered dropped too, so the screen shows
    // no library until the drill starts again; a start or selection still loading lands nowhere.
    // The session's nextAccountLoaded() follows once the library holds the next account's groups.
    QCoro::Task<> resetForSignOut() override;
    // Characters that fit on a line; only the last of a burst is applied, after the debounce.
    Q_INVOKABLE void lineWidthChanged(int charactersPerLine);

    // Types one character into the current line: true when it was the expected one (and outside a
    // session, where nothing changes).
    Q_INVOKABLE bool typeCharacter(const QString &character);
    Q_INVOKABLE void backspace();
    // Confirms the current line (Return).
    Q_INVOKABLE lexo::PracticeViewModel::Advance advanceLine();
    Q_INVOKABLE void jumpToLine(int line);
    Q_INVOKABLE void startFromItem(const QString &itemID);
    // The speed shown under a typed word; none when it has none.
    [[nodiscard]] std::optional<qint64> speedOfWord(qsizetype line, qsizetype word) const;
    Q_INVOKABLE void speakCurrentItem();
    Q_INVOKABLE void speak(const QString &text);
    Q_INVOKABLE void setArchived(const QString &itemID, bool archived);
    Q_INVOKABLE void playKeystrokeSound();
    Q_INVOKABLE void playErrorSound();
    Q_INVOKABLE void loadDetailForCurrentItem();
    Q_INVOKABLE void clearDetail();

    // One second of the focus timer (the stats strip's ticker).
    Q_INVOKABLE void tick();
    Q_INVOKABLE void resetFocusTimer();

Q_SIGNALS:
    void currentItemIDChanged();
    // The current item or its fields changed.
    void currentItemChanged();
    void itemsChanged();
    void masteredCountChanged();
    void liveWPMChanged();
    void recentlyTypingChanged();
    void focusTimerChanged();
    void currentDetailChanged();
    // Anything of the stream changed (derived values re-read).
    void streamChanged();
    // The stream was built anew, re-wrapped, started a new pass or went away: every line redraws.
    void streamReplaced();
    // Return after the last line: the stream was typed through and starts again (a milestone).
    void streamTypedThrough();
    // Only these lines of the stream changed.
    void linesChanged(int first, int last);

private:
    [[nodiscard]] QString currentItemIDText() const { return m_currentItemID.value_or(QString()); }
    [[nodiscard]] PracticeItem currentItemValue() const { return currentItem().value_or(PracticeItem()); }
    [[nodiscard]] int liveWPMNumber() const { return int(m_liveWPM.value_or(0)); }
    [[nodiscard]] bool hasLiveWPM() const { return m_liveWPM.has_value(); }
    [[nodiscard]] KeyTarget nextKeyTargetValue() const { return nextKeyTarget().value_or(KeyTarget()); }

    [[nodiscard]] TypingStream::AdvanceResult confirmLine();
    [[nodiscard]] qint64 repeatCount() const;
    [[nodiscard]] bool speaksOnType() const;
    [[nodiscard]] bool randomOrder() const;
    [[nodiscard]] QList<PracticeItem> buildItems(const QString &groupID) const;
    // Opens the selected group: its words, its items, a new stream.
    QCoro::Task<> openGroup(QString groupID, IntentSlot::Ticket ticket);
    // The session left: the items, the stream and its timing go; the focus timer starts over.
    void leaveGroup();
    [[nodiscard]] bool showsGroup() const;
    void rebuildStream(const std::optional<QString> &groupID);
    void resetSpeed();
    void applyWidth(qsizetype width);
    // Restarts typing at the first character of that word (a jump): the running timing is dropped.
    void restartAtWord(qsizetype word);
    void onArchiveChanged();
    // The item to continue with once the current one may leave the stream: the current item when it
    // `stays`, else the first after it in `items` that stays, else the nearest before it; none
    // without a current item among `items` or when none stays.
    [[nodiscard]] std::optional<QString> continuation(
        const QList<PracticeItem> &items, const std::function<bool(const QString &)> &stays) const;
    void onLibraryChanged();
    // The running session's group changed in the library: the items follow it, and the stream keeps
    // what was typed on the lines that stay; the learner goes on at the current item or, when it
    // left, at the nearest one that stayed.
    void followLibrary();
    void syncCurrentItemID();
    void refreshItemList();
    void speakChunkIfNeeded();
    void recordSpeed(const std::optional<TypingSpeedMeter::ItemSpeed> &speed);
    void updateLiveSpeed();
    // Changes the focus timer through `change` and announces what changed.
    template <typename Change> void changeFocus(Change change);

    void setItems(QList<PracticeItem> items);
    void setCurrentItemID(std::optional<QString> id);
    void setLiveWPM(std::optional<qint64> wpm);

    LibraryWords &m_library;
    PracticeArchiveStore &m_archive;
    PracticeProficiencyStore *m_proficiency;
    UserDefaults &m_defaults;
    CardTagPreferences *m_cardTags;
    KeystrokeSounding &m_sounds;
    AudioPlaybackServicing &m_speaker;
    PreviewStreaming *m_preview;
    Clock &m_clock;
    qint64 m_reflowDebounceMs;
    FeedbackCenter *m_feedback;

    std::optional<TypingStream> m_stream;
    std::optional<qint64> m_liveWPM;
    std::optional<QString> m_currentItemID;
    TypingFocusTimer m_focus;
    // The idleness last announced with focusTimerChanged.
    bool m_focusTimerIdle = false;
    QList<PracticeItem> m_items;
    TypingSpeedMeter m_speed;
    qsizetype m_maxCharsPerLine = 48;
    std::optional<qsizetype> m_lastSpokenChunk;
    DrillSession m_session;
    PracticeDetailFollower m_details;
    PracticeItemListModel m_itemList { this };
    DelaySlot m_reflow;
};

} // namespace lexo
