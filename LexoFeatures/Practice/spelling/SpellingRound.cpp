/*
 * Decides whether an answer earns a clean day and when a round is complete.
 */
#include "LexoFeatures/Practice/spelling/SpellingRound.h"

namespace lexo {

void SpellingRound::enterItem()
{
    m_firstAttemptDone = false;
    m_answerRevealed = false;
}

bool SpellingRound::judge(const QString &itemID, bool correct, bool layoutShowsTarget, const QSet<QString> &available)
{
    // A later right try still counts towards the round, but earns no clean day.
    if (m_firstAttemptDone) {
        if (correct)
            markCorrect(itemID, available);
        return false;
    }
    m_firstAttemptDone = true;
    if (!correct)
        return false;
    const bool clean = !m_answerRevealed && !layoutShowsTarget;
    markCorrect(itemID, available);
    return clean;
}

void SpellingRound::markCorrect(const QString &itemID, const QSet<QString> &available)
{
    m_correct.insert(itemID);
    // The empty set is contained in every set, so without the first test a drill with nothing
    // available would complete rounds.
    if (!available.isEmpty() && m_correct.contains(available)) {
        m_correct.clear();
        ++m_completed;
    }
}

} // namespace lexo
