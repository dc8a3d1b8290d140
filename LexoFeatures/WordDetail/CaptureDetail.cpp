/*
 * Supplies one shared empty detail, built on first use, and the emptiness test, which names each
 * field by hand, so a new field must be added there too.
 */
#include "LexoFeatures/WordDetail/CaptureDetail.h"

namespace lexo {

const CaptureDetail &CaptureDetail::empty()
{
    static const CaptureDetail value;
    return value;
}

bool CaptureDetail::isEmpty() const
{
    return !exampleSentence && !exampleSentenceTranslation && !etymology && !usageNotes && !grammarPattern
        && !pronunciationTips && !variations && collocations.isEmpty() && synonyms.isEmpty() && learnerTraps.isEmpty()
        && similarPhrases.isEmpty() && extensions.isEmpty();
}

} // namespace lexo
