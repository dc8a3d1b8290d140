#pragma once

#include "LexoCards/CardTagPreferences.h"
#include "LexoFeatures/Chat/ChatWordCardListModel.h"
#include "LexoFeatures/Chat/OpenWordCard.h"
#include "LexoFeatures/Groups/LibraryGroupsProviding.h"
#include "LexoServices/capture/MobileCaptureItem.h"
#include "LexoServices/streams/IntentSlot.h"
#include "domain/library/LibraryGroupResponse.h"

#include <QCoro/QCoroTask>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace lexo {

class Clock;
class CrashReporter;
class LibraryReading;
class TranslationStreaming;
class UserDefaults;

// The word cards of the chat tutor, a part of the chat view model: the cards opened from the words
// of answers (looked up, kept in a history, oldest first), the one on screen, saving a card into a
// library group and taking it out again, and the groups the card's picker offers, which follow the
// library's groups as the saved cards' group names do. A card shows from its opening whether the
// library holds its word, and in which group, and follows the library's words from then on, however
// they change. Nothing of it is stored but the last group saved to. All of it is the signed-in
// account's: a sign-out forgets it, another user forgets what was saved and the groups, and saves,
// removals and group loads still on their way for that account land nowhere. Saves and removals go
// to the library through the library model, which reads again what they changed.
class ChatWordCards : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the chat view model")
    Q_PROPERTY(bool canSaveCards READ canSaveCards CONSTANT)
    // The opened cards as a list model keyed by word, for the card strip.
    Q_PROPERTY(lexo::ChatWordCardListModel *cards READ cardModel CONSTANT)
    // The index of the card on screen in `cards`; -1 when none is shown.
    Q_PROPERTY(int wordIndex READ wordIndexValue NOTIFY wordIndexChanged)
    Q_PROPERTY(QVariant currentCard READ currentCardValue NOTIFY currentCardChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY currentCardChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY currentCardChanged)
    // The user's library groups as {id, name}, for the card's group picker.
    Q_PROPERTY(QVariantList groups READ groupValues NOTIFY groupsChanged)
    // The stored card-tag preferences the card strip's chips follow.
    Q_PROPERTY(lexo::CardTagPreferences *cardTags READ cardTags CONSTANT)

public:
    // Without a translator no card opens; without the library model none saves or is taken out
    // again; without the library client the picker offers no groups.
    ChatWordCards(TranslationStreaming *translation, LibraryGroupsProviding *library, LibraryReading *libraryApi,
        UserDefaults &defaults, CrashReporter &crashReporter, Clock &clock, QObject *parent = nullptr);
    ~ChatWordCards() override;

    [[nodiscard]] bool canSaveCards() const { return m_library; }
    [[nodiscard]] ChatWordCardListModel *cardModel() { return &m_wordCardModel; }
    [[nodiscard]] std::optional<int> wordIndex() const { return m_wordIndex; }
    [[nodiscard]] int wordIndexValue() const { return m_wordIndex.value_or(-1); }
    [[nodiscard]] std::optional<OpenWordCard> currentCard() const;
    [[nodiscard]] QVariant currentCardValue() const;
    [[nodiscard]] const QList<LibraryGroupResponse> &groups() const { return m_groups; }
    [[nodiscard]] QVariantList groupValues() const;
    [[nodiscard]] CardTagPreferences *cardTags() const { return m_cardTags; }
    [[nodiscard]] bool canGoBack() const;
    [[nodiscard]] bool canGoForward() const;

    // Shows the card of a word from an answer, looking the word up when it is new; the word of the
    // card on screen closes the strip. A card whose lookup a newer word cancelled looks its word up
    // again when it is shown again.
    Q_INVOKABLE void openWord(const QString &word);
    // Looks the card on screen up again, as a new card at the end of the history.
    Q_INVOKABLE void retryLookup();
    Q_INVOKABLE void closeCard();
    Q_INVOKABLE void selectCard(int index);
    // Saves the card on screen into the group used last, or into the inbox (else the first group)
    // once the library no longer lists that group; without a group used last or any group, the card
    // stays as it is and groupChoiceNeeded() asks for a group.
    Q_INVOKABLE void saveCard();
    Q_INVOKABLE void saveCardTo(const QString &groupID);
    // Takes a card saved from here out of its group again.
    Q_INVOKABLE void unsaveCard();
    // Fetches the groups once, for the group picker.
    Q_INVOKABLE void loadGroups();

    // What the loaded card of `word` draws (ChatCardFace), its tag chips after the preferences
    // `prefs` (the strip passes `cardTags.value`); an empty map when the word has no loaded card.
    Q_INVOKABLE QVariantMap cardFace(const QString &word, const lexo::CardTagPrefsItem &prefs) const;

    // Forgets every card; a lookup still running finds no card for its word when it ends.
    void clear();
    // Forgets the cards and the groups; lookups, saves, removals and group loads still running for
    // the account change nothing once they end.
    void resetForSignOut();
    // Another user came without a sign-out (a sign-in over the session's user): the cards stay, none
    // saved until this user's library shows where it holds their words, and groups loaded for the
    // picker are loaded again, this user's;
    // saves, removals and group loads still running for the user before change nothing once they end.
    void followNewUser();

    // None: the group used last.
    QCoro::Task<> runSaveCard(std::optional<QString> groupID);
    QCoro::Task<> runUnsaveCard();
    QCoro::Task<> runLoadGroups();

Q_SIGNALS:
    void wordIndexChanged();
    void currentCardChanged();
    void groupsChanged();
    // A save found no group to go to: the card should offer the groups.
    void groupChoiceNeeded();

private:
    // The upload item of a card's result: the "en-US" pronunciation when the map has one.
    [[nodiscard]] static MobileCaptureItem captureItem(const TranslateResult &result, const QDateTime &createdAt);

    // The group a save goes to: the one picked (none for an empty id), else the default group the
    // library resolves from the group used last; none when the user must pick one.
    QCoro::Task<std::optional<LibraryGroupResponse>> targetGroup(std::optional<QString> groupID);
    void showCard(int index);
    void startLookup(const QString &word);
    QCoro::Task<> runLookup(QString word, TranslationStreaming &translation, IntentSlot::Ticket ticket);
    // Changes the first card of `word`, if there still is one, and notifies.
    void updateCard(const QString &word, const std::function<void(OpenWordCard &)> &change);
    void setWordHistory(QList<OpenWordCard> history, bool notifyAlways = false);
    void setWordIndex(std::optional<int> index);
    void setGroups(QList<LibraryGroupResponse> groups);
    // The library's groups changed: the picker offers them, and a saved card names its group as the
    // library does; once the library no longer lists it, the card shows the group that holds the
    // word now, or unsaved when none does. When the groups come (the library held none), every card
    // looks at the library again.
    void followLibraryGroups();
    // The library's words changed: every card that follows the library shows where it holds the word
    // now (its own group first), or unsaved when no group does.
    void followLibraryContent();
    // The card of the word shows where the library holds the word now, unless the card changed
    // meanwhile or a later look at the same word started.
    QCoro::Task<> findSavedWord(QString word);

    TranslationStreaming *m_translation;
    QPointer<LibraryGroupsProviding> m_library;
    LibraryReading *m_libraryApi;
    UserDefaults &m_defaults;
    CardTagPreferences *m_cardTags;
    CrashReporter &m_crashReporter;
    Clock &m_clock;

    // Every card opened in this conversation, oldest first; a word at most once.
    QList<OpenWordCard> m_wordHistory;
    ChatWordCardListModel m_wordCardModel { this };
    std::optional<int> m_wordIndex;
    QList<LibraryGroupResponse> m_groups;
    // Counts sign-outs and new users: work started for an earlier account finds another number when
    // it ends.
    quint64 m_accountGeneration = 0;
    // The words of the cards that follow the library's words: every card from its opening (or from
    // a change of user), saved or not. A card taken out from here leaves it.
    QSet<QString> m_heldWords;
    // Whether the library listed groups when last seen: a card opened while it listed none is looked
    // at again once they come.
    bool m_libraryHadGroups = false;
    // The latest look at the library per word, by a number that grows with each.
    QHash<QString, quint64> m_wordLooks;
    quint64 m_lastWordLook = 0;
    // The word of the running lookup; none when none runs.
    std::optional<QString> m_lookupWord;
    IntentSlot m_lookupIntent { this };
};

} // namespace lexo
