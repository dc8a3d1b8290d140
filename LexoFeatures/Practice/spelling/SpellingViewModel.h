#pragma once

#include "LexoCards/CardTagPreferences.h"
#include "LexoFeatures/Practice/drills/DrillSession.h"
#include "LexoFeatures/Practice/drills/PracticeDetailFollower.h"
#include "LexoFeatures/Practice/drills/PracticeItem.h"
#include "LexoFeatures/Practice/spelling/SpellingItemCursor.h"
#include "LexoFeatures/Practice/spelling/SpellingItemListModel.h"
#include "LexoFeatures/Practice/spelling/SpellingRound.h"
#include "LexoFeatures/Practice/spelling/SpellingSettings.h"
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoConfigSet.h"
#include "LexoFeatures/WordDetail/WordDetailViewModel.h"
#include "LexoServices/account/SignOutResetting.h"
#include "LexoServices/streams/DelaySlot.h"
#include "LexoServices/streams/IntentSlot.h"
#include "domain/word/DetailContentType.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace lexo {

class AudioPlaybackServicing;
class Clock;
class FeedbackCenter;
class LibraryWords;
class PracticeArchiveStore;
class PracticeDetailWarming;
class PreviewStreaming;
class SpellingProficiencyStore;
class UserDefaults;

// The dictation drill: speaks the items of a library group one at a time, judges what the learner
// spells (correct, partial or wrong), speaks again or moves on, counts rounds, and records a clean day
// when an item was spelled right at the first try of a showing, without a peek and with a layout that
// hides the English word. It also gets the word details the information panel needs loaded or warmed.
//
// Mastered (archived) items are left out as the archive changes. Its parts: the items and the one
// showing (`SpellingItemCursor`), the rounds and the clean-day rule (`SpellingRound`), the stored
// settings (`SpellingSettings`) and the word details (`PracticeDetailFollower`); this class keeps the
// group choice, the answering and what QML reads. The feedback decay (0.45 s), the typing flag (5 s)
// and the delayed detail load (0.8 s) each run in one slot on the clock; starting one again replaces it.
class SpellingViewModel final : public QObject, public SignOutResetting {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    // The groups, the selected one and where the drill stands.
    Q_PROPERTY(lexo::DrillSession *session READ session CONSTANT)
    Q_PROPERTY(Feedback feedback READ feedback NOTIFY feedbackChanged)
    Q_PROPERTY(QString inputText READ inputText WRITE updateInput NOTIFY inputTextChanged)
    Q_PROPERTY(bool recentlyTyping READ recentlyTyping NOTIFY recentlyTypingChanged)
    Q_PROPERTY(int roundsCompleted READ roundsCompleted NOTIFY roundsCompletedChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(lexo::WordDetailViewModel *currentDetail READ currentDetail NOTIFY currentDetailChanged)
    // The current item; the default value (not `isValid`) without one.
    Q_PROPERTY(lexo::PracticeItem currentItem READ currentItemValue NOTIFY progressChanged)
    Q_PROPERTY(QString currentItemID READ currentItemIDText NOTIFY progressChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY progressChanged)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY progressChanged)
    Q_PROPERTY(int archivedCount READ archivedCount NOTIFY progressChanged)
    Q_PROPERTY(int correctThisRoundCount READ correctThisRoundCount NOTIFY progressChanged)
    Q_PROPERTY(int currentPosition READ currentPosition NOTIFY progressChanged)
    // The active layout's modules (case names) for the current content type.
    Q_PROPERTY(QStringList currentModuleNames READ currentModuleNames NOTIFY layoutChanged)
    Q_PROPERTY(bool layoutShowsTarget READ layoutShowsTarget NOTIFY layoutChanged)
    // The stored settings the settings panel and the layout editor edit.
    Q_PROPERTY(lexo::SpellingSettings *settings READ settings CONSTANT)
    // The items panel's rows.
    Q_PROPERTY(lexo::SpellingItemListModel *itemList READ itemList CONSTANT)
    // The stored card-tag preferences the information panel's tags follow.
    Q_PROPERTY(lexo::CardTagPreferences *cardTags READ cardTags CONSTANT)
    // The drill's own toasts (a word that cannot sound); null where it shows none.
    Q_PROPERTY(lexo::FeedbackCenter *feedbackCenter READ feedbackCenter CONSTANT)
    Q_MOC_INCLUDE("LexoDesignSystem/feedback/FeedbackCenter.h")

public:
    enum class Feedback { none, correct, wrong, partial };
    Q_ENUM(Feedback)

    static constexpr std::chrono::milliseconds feedbackDecay { 450 };
    static constexpr std::chrono::milliseconds typingIdle { 5000 };
    static constexpr std::chrono::milliseconds detailKickoffDelay = PracticeDetailFollower::kickoffDelay;

    // Every collaborator must outlive the model; `preview`, `detailWarm` and `feedbackCenter` may be
    // null. Registers the model as an observer of the archive and the library; loads nothing.
    SpellingViewModel(LibraryWords &library, PracticeArchiveStore &archive, SpellingProficiencyStore &proficiency,
        UserDefaults &defaults, SpellingSettings &settings, PreviewStreaming *preview,
        PracticeDetailWarming *detailWarm, AudioPlaybackServicing &player, Clock &clock, FeedbackCenter *feedbackCenter,
        QObject *parent = nullptr);
    ~SpellingViewModel() override;

    // State.
    [[nodiscard]] DrillSession *session() { return &m_session; }
    [[nodiscard]] const DrillSession *session() const { return &m_session; }
    [[nodiscard]] Feedback feedback() const { return m_feedback; }
    [[nodiscard]] const QString &inputText() const { return m_inputText; }
    [[nodiscard]] bool recentlyTyping() const { return m_recentlyTyping; }
    [[nodiscard]] qint64 roundsCompleted() const { return m_round.completed(); }
    [[nodiscard]] bool firstAttemptDone() const { return m_round.firstAttemptDone(); }
    [[nodiscard]] bool answerRevealedThisEncounter() const { return m_round.answerRevealed(); }
    [[nodiscard]] const QList<PracticeItem> &items() const { return m_cursor.items(); }
    [[nodiscard]] qint64 index() const { return m_cursor.index(); }
    [[nodiscard]] WordDetailViewModel *currentDetail() const { return m_details.current(); }
    [[nodiscard]] bool detailKickoffPending() const { return m_details.kickoffPending(); }

    // Derived.
    [[nodiscard]] std::optional<PracticeItem> currentItem() const;
    [[nodiscard]] DetailContentType currentContentType() const;
    [[nodiscard]] SpellingInfoConfigSet currentConfigSet() const;
    [[nodiscard]] QList<SpellingInfoModule> currentModules() const;
    [[nodiscard]] bool layoutShowsTarget() const;
    [[nodiscard]] QStringList currentModuleNames() const;
    [[nodiscard]] CardTagPreferences *cardTags() const { return m_cardTags; }
    [[nodiscard]] FeedbackCenter *feedbackCenter() const { return m_feedbackCenter; }
    [[nodiscard]] SpellingItemListModel *itemList() { return &m_itemList; }
    [[nodiscard]] SpellingSettings *settings() const { return &m_settings; }
    [[nodiscard]] qint64 totalCount() const { return m_cursor.items().size(); }
    [[nodiscard]] qint64 activeCount() const;
    [[nodiscard]] qint64 archivedCount() const { return totalCount() - activeCount(); }
    [[nodiscard]] qint64 correctThisRoundCount() const;
    [[nodiscard]] qint64 currentPosition() const;

    // Group and item list.
    Q_INVOKABLE void reloadItems();
    // The account ended: the session left, and the groups offered and the rounds counted go too, so
    // the screen shows no library until the drill starts again; a start or selection still loading
    // lands nowhere. The session's nextAccountLoaded() follows once the library holds the next
    // account's groups.
    QCoro::Task<> resetForSignOut() override;

    // Answering.
    Q_INVOKABLE void updateInput(const QString &text);
    void submit();
    void skip();
    void replay();
    // Speaks a text of the information panel (the word, an example).
    Q_INVOKABLE void speak(const QString &text);
    void markAnswerRevealed();
    Q_INVOKABLE void jumpTo(const QString &itemID);
    Q_INVOKABLE void toggleArchived(const QString &itemID);
    QCoro::Task<> runToggleArchived(QString itemID);

    // Word details.
    void loadDetails();
    void loadDetailNow();
    void warmDetails();
    void primeDetails();
    Q_INVOKABLE void refreshDetails();

    // QML readers.
    [[nodiscard]] PracticeItem currentItemValue() const { return currentItem().value_or(PracticeItem()); }
    [[nodiscard]] QString currentItemIDText() const;

Q_SIGNALS:
    void feedbackChanged();
    void inputTextChanged();
    void recentlyTypingChanged();
    void roundsCompletedChanged();
    void correctThisRoundChanged();
    void firstAttemptDoneChanged();
    void answerRevealedThisEncounterChanged();
    void itemsChanged();
    void indexChanged();
    void currentDetailChanged();
    void detailKickoffPendingChanged();
    // The current item or one of the counts may have changed.
    void progressChanged();
    // A clean-day count may have changed.
    void proficiencyChanged();
    // The current layout's modules may differ: the layout text or the current content type changed.
    void layoutChanged();

private:
    // Opens the selected group: its words, its items, the first item.
    QCoro::Task<> openGroup(QString groupID, IntentSlot::Ticket ticket);
    // The session left: the items, the answer and the round go.
    void leaveGroup();
    [[nodiscard]] bool isSpelling() const { return m_session.state() == DrillSession::State::running; }
    [[nodiscard]] QList<PracticeItem> buildItems(const QString &groupID) const;
    [[nodiscard]] const QSet<QString> &mastered() const;
    void enterItem();
    void advance();
    void setFeedback(Feedback feedback);
    void clearFeedback();
    // Changes the round through `change` and announces what changed.
    template <typename Change> void changeRound(Change change);
    void noteTyping();
    void archiveChanged();
    void libraryChanged();
    // The running drill's group changed in the library: the items follow it; the learner goes on at
    // the item showing or, when it left, at the next one that stayed.
    void followLibrary();
    void refreshItemList();

    // The current item's detail model, made and cached when needed; null without an item, a source
    // word or a preview service.
    WordDetailViewModel *prepareDetail();

    void setFeedbackValue(Feedback feedback);
    void setInputText(const QString &text);
    void setRecentlyTyping(bool typing);
    void setItems(QList<PracticeItem> items);
    void setIndex(qint64 index);

    LibraryWords &m_library;
    PracticeArchiveStore &m_archive;
    SpellingProficiencyStore &m_proficiency;
    UserDefaults &m_defaults;
    SpellingSettings &m_settings;
    CardTagPreferences *m_cardTags;
    PracticeDetailWarming *m_detailWarm;
    PreviewStreaming *m_preview;
    AudioPlaybackServicing &m_player;
    Clock &m_clock;
    FeedbackCenter *m_feedbackCenter;

    Feedback m_feedback = Feedback::none;
    QString m_inputText;
    bool m_recentlyTyping = false;
    SpellingRound m_round;
    SpellingItemCursor m_cursor;
    DrillSession m_session;
    PracticeDetailFollower m_details;
    SpellingItemListModel m_itemList { this };

    DelaySlot m_feedbackDecay;
    DelaySlot m_typingIdle;
};

} // namespace lexo
