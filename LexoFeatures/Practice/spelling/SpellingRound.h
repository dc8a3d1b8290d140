#pragma once

#include <QSet>
#include <QString>

namespace lexo {

// Where the learner stands in the dictation drill's rounds: the items spelled right this round, the
// rounds completed, and for the item showing whether its first try is made and whether its answer
// was revealed. A round completes when every item not mastered was spelled right in it.
//
// Only the first try of a showing counts towards a clean day: right, without a peek, and with a
// layout that hides the English word.
class SpellingRound {
public:
    [[nodiscard]] const QSet<QString> &correct() const { return m_correct; }
    [[nodiscard]] qint64 completed() const { return m_completed; }
    [[nodiscard]] bool firstAttemptDone() const { return m_firstAttemptDone; }
    [[nodiscard]] bool answerRevealed() const { return m_answerRevealed; }

    // An item shows (again): its first try and its peek are still to come.
    void enterItem();
    void revealAnswer() { m_answerRevealed = true; }
    // Judges an answer for `itemID`; `available` holds the items not mastered. True when it earns the
    // item a clean day.
    bool judge(const QString &itemID, bool correct, bool layoutShowsTarget, const QSet<QString> &available);
    // Only these items are left in the drill: the others' right answers go.
    void keepOnly(const QSet<QString> &itemIDs) { m_correct.intersect(itemIDs); }
    // Another group starts: its round starts empty, the completed rounds stay.
    void restart() { m_correct.clear(); }
    // Everything back to the start, completed rounds too.
    void reset() { *this = SpellingRound(); }

    friend bool operator==(const SpellingRound &, const SpellingRound &) = default;

private:
    void markCorrect(const QString &itemID, const QSet<QString> &available);

    QSet<QString> m_correct;
    qint64 m_completed = 0;
    bool m_firstAttemptDone = false;
    bool m_answerRevealed = false;
};

} // namespace lexo
