#pragma once

#include "LexoCards/CardTagPreferences.h"
#include "LexoFeatures/Practice/drills/NextAccountLibrary.h"
#include "LexoFeatures/Practice/drills/PracticeDetailFollower.h"
#include "LexoFeatures/Practice/drills/PracticeGroupList.h"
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
#include "domain/library/LibraryGroupResponse.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace lexo {

class AudioPlaybackServicing;
class Clock;
class FeedbackCenter;
class KeystrokeSounding;
class LibraryViewModel;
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
    Q_PROPERTY(lexo::PracticeViewModel::State sessionState READ sessionStateValue NOTIFY sessionStateChanged)
    // The library's group values (id, name, isSystem, wordCount …).
    Q_PROPERTY(QVariantList availableGroups READ availableGroupsValue NOTIFY availableGroupsChanged)
    Q_PROPERTY(QVariant selectedGroupID READ selectedGroupIDValue NOTIFY selectedGroupIDChanged)
    Q_PROPERTY(QVariant selectedGroupName READ selectedGroupNameValue NOTIFY selectedGroupIDChanged)
    Q_PROPERTY(QVariant currentItemID READ currentItemIDValue NOTIFY currentItemIDChanged)
    // {id, target, translation, contentType, source}; undefined without one.
    Q_PROPERTY(QVariant currentItem READ currentItemValue NOTIFY currentItemChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(int masteredCount READ masteredCount NOTIFY masteredCountChanged)
    Q_PROPERTY(QVariant liveWPM READ liveWPMValue NOTIFY liveWPMChanged)
    Q_PROPERTY(double liveAccuracy READ sessionAccuracy NOTIFY streamChanged)
    Q_PROPERTY(int wordIndexInChunk READ wordIndexInChunk NOTIFY streamChanged)
    Q_PROPERTY(bool isCurrentLineComplete READ isCurrentLineComplete NOTIFY streamChanged)
    // {keyID, needsShift, shiftKeyID}; null without one.
    Q_PROPERTY(QVariant nextKeyTarget READ nextKeyTargetValue NOTIFY streamChanged)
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

    // PracticeSessionState and TypingStream::AdvanceResult as QML reads them, case for case.
    enum class State { loadingGroups, pickingGroup, empty, typing };
    Q_ENUM(State)
    enum class Advance { advanced, refreshed, blocked };
    Q_ENUM(Advance)

    static constexpr int focusTimerSeconds = TypingFocusTimer::focusSeconds;

    // `proficiency`, `preview` and `feedback` may be null (nothing recorded; no detail cards; refusals
    // untold). A `reflowDebounceMs` below 1 re-wraps at once.
    PracticeViewModel(LibraryViewModel &library, PracticeArchiveStore &archive, PracticeProficiencyStore *proficiency,
        UserDefaults &defaults, KeystrokeSounding &sounds, AudioPlaybackServicing &speaker, PreviewStreaming *preview,
        Clock &clock, qint64 reflowDebounceMs, FeedbackCenter *feedback = nullptr, QObject *parent = nullptr);
    ~PracticeViewModel() override;

    [[nodiscard]] PracticeSessionState sessionState() const { return m_sessionState; }
    [[nodiscard]] const QList<LibraryGroupResponse> &availableGroups() const { return m_groups.groups(); }
    [[nodiscard]] const std::optional<QString> &selectedGroupID() const { return m_groups.selectedID(); }
    [[nodiscard]] std::optional<QString> selectedGroupName() const { return m_groups.selectedName(); }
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
    [[nodiscard]] int pomodoroRemaining() const { return m_focus.remaining(); }
    [[nodiscard]] bool pomodoroRunning() const { return m_focus.running(); }
    [[nodiscard]] bool pomodoroFinished() const { return m_focus.finished(); }
    [[nodiscard]] QString focusTimerText() const;
    [[nodiscard]] bool isFocusTimerIdle() const;
    [[nodiscard]] WordDetailViewModel *currentDetail() const { return m_details.current(); }
    [[nodiscard]] PracticeItemListModel *itemList() { return &m_itemList; }
    [[nodiscard]] CardTagPreferences *cardTags() const { return m_cardTags; }
    [[nodiscard]] FeedbackCenter *feedbackCenter() const { return m_feedback; }

    // Loads the groups and opens the starting one (the last practised, else "收集箱", else the first);
    // a running session continues untouched.
    Q_INVOKABLE void start();
    QCoro::Task<> runStart();
    // Opens the group as a new session; only the newest of overlapping selections lands.
    Q_INVOKABLE void selectGroup(const QString &groupID);
    QCoro::Task<> runSelectGroup(QString groupID);
    Q_INVOKABLE void reloadItems();
    Q_INVOKABLE void restartStream();
    Q_INVOKABLE void backToGroupPicker();
    // The account ended: backToGroupPicker() and the groups offered dropped too, so the screen shows
    // no library until the drill starts again; a start or selection still loading lands nowhere.
    // nextAccountLoaded() follows once the library holds the next account's groups.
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
    // The speed shown under a typed word; null when it has none.
    QVariant wordSpeed(int line, int word) const;
    [[nodiscard]] std::optional<qint64> speedOfWord(qsizetype line, qsizetype word) const;
    Q_INVOKABLE void speakCurrentItem();
    Q_INVOKABLE void speak(const QString &text);
    Q_INVOKABLE void setArchived(const QString &itemID, bool archived);
    bool isArchived(const QString &itemID) const;
    Q_INVOKABLE void playKeystrokeSound();
    Q_INVOKABLE void playErrorSound();
    Q_INVOKABLE void loadDetailForCurrentItem();
    Q_INVOKABLE void clearDetail();
    QVariant bestWPM(const QString &itemID) const;
    bool isProficient(const QString &itemID) const;

    // One second of the focus timer (the stats strip's ticker).
    Q_INVOKABLE void tick();
    Q_INVOKABLE void resetFocusTimer();

Q_SIGNALS:
    // After a sign-out, the library holds the next account's groups: a screen showing the drill
    // starts it again.
    void nextAccountLoaded();
    void sessionStateChanged();
    void availableGroupsChanged();
    void selectedGroupIDChanged();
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
    [[nodiscard]] State sessionStateValue() const { return State(m_sessionState); }
    [[nodiscard]] QVariantList availableGroupsValue() const { return m_groups.values(); }
    [[nodiscard]] QVariant selectedGroupIDValue() const;
    [[nodiscard]] QVariant selectedGroupNameValue() const;
    [[nodiscard]] QVariant currentItemIDValue() const;
    [[nodiscard]] QVariant currentItemValue() const;
    [[nodiscard]] QVariant liveWPMValue() const;
    [[nodiscard]] QVariant nextKeyTargetValue() const;

    [[nodiscard]] TypingStream::AdvanceResult confirmLine();
    [[nodiscard]] qint64 repeatCount() const;
    [[nodiscard]] bool speaksOnType() const;
    [[nodiscard]] QList<PracticeItem> buildItems(const QString &groupID) const;
    void rebuildStream(const std::optional<QString> &groupID);
    void resetSpeed();
    void applyWidth(qsizetype width);
    // Restarts typing at the first character of that word (a jump): the running timing is dropped.
    void restartAtWord(qsizetype word);
    void onArchiveChanged();
    void onLibraryChanged();
    void syncCurrentItemID();
    void refreshItemList();
    void speakChunkIfNeeded();
    void recordSpeed(const std::optional<TypingSpeedMeter::ItemSpeed> &speed);
    void updateLiveSpeed();
    // Changes the focus timer through `change` and announces what changed.
    template <typename Change> void changeFocus(Change change);

    void setSessionState(PracticeSessionState state);
    void setAvailableGroups(QList<LibraryGroupResponse> groups);
    void setSelectedGroupID(std::optional<QString> id);
    void setItems(QList<PracticeItem> items);
    void setCurrentItemID(std::optional<QString> id);
    void setLiveWPM(std::optional<qint64> wpm);

    LibraryViewModel &m_library;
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

    PracticeSessionState m_sessionState = PracticeSessionState::loadingGroups;
    PracticeGroupList m_groups;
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
    PracticeDetailFollower m_details;
    NextAccountLibrary m_nextAccount { m_library, this };
    PracticeItemListModel m_itemList { this };
    IntentSlot m_sessionIntent { this };
    DelaySlot m_reflow;
};

} // namespace lexo
