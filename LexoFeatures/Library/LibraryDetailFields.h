#pragma once

#include "LexoFeatures/Capture/CaptureDetail.h"
#include "domain/json/JSONValue.h"
#include "domain/word/LearnerTrap.h"
#include "domain/word/PreviewFieldName.h"
#include "domain/word/SimilarPhrase.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// How one field of the word-preview stream lands in a CaptureDetail. Lenient: a value of the wrong
// shape gives an absent text or an empty list, never an error.
class LibraryDetailFields {
public:
    LibraryDetailFields() = delete;

    // Replaces the named field of `detail`; unknown names change nothing.
    static void apply(CaptureDetail &detail, const PreviewFieldName &name, const JSONValue &value);

    // An array gives listItemText of each element that has one; anything else the empty list.
    [[nodiscard]] static QList<QString> stringList(const JSONValue &value);
    // A string; an object's "text", else "word", else "phrase" when that is a string; else none.
    [[nodiscard]] static std::optional<QString> listItemText(const JSONValue &value);
    // Objects with string "trap" and "correct" (and an optional string "note"); others are skipped.
    [[nodiscard]] static QList<LearnerTrap> learnerTraps(const JSONValue &value);
    // Objects with a string "phrase" (or "text") and "frequency"; others are skipped.
    [[nodiscard]] static QList<SimilarPhrase> similarPhrases(const JSONValue &value);
};

} // namespace lexo
