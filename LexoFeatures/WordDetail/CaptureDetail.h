#pragma once

#include "domain/word/LearnerTrap.h"
#include "domain/word/SimilarPhrase.h"
#include "domain/word/V3Extension.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace lexo {

// The word detail of one turn, as the detail stream fills it in. A present but empty text counts
// as content.
struct CaptureDetail {
    std::optional<QString> exampleSentence;
    std::optional<QString> exampleSentenceTranslation;
    QList<QString> collocations;
    QList<QString> synonyms;
    std::optional<QString> etymology;
    std::optional<QString> usageNotes;
    QList<LearnerTrap> learnerTraps;
    std::optional<QString> grammarPattern;
    QList<SimilarPhrase> similarPhrases;
    std::optional<QString> pronunciationTips;
    std::optional<QString> variations;
    QList<V3Extension> extensions;

    // Every text absent and every list empty.
    [[nodiscard]] static const CaptureDetail &empty();
    [[nodiscard]] bool isEmpty() const;

    friend bool operator==(const CaptureDetail &, const CaptureDetail &) = default;
};

} // namespace lexo

Q_DECLARE_METATYPE(lexo::CaptureDetail)
