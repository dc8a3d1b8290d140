#pragma once

#include "LexoFeatures/WordDetail/CaptureDetail.h"
#include "domain/json/JSONValue.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

struct CachedDetailBag;
class PreviewFieldName;

// How the loosely typed JSON of a word detail lands in a CaptureDetail: one field event of the
// preview stream, or a whole stored bag. Lenient: a value of the wrong shape gives an absent text or
// an empty list, never an error.
class WordDetailFields {
public:
    WordDetailFields() = delete;

    // Replaces the named field of `detail` as a whole. False for a name outside the table, which
    // changes nothing. Extensions are never touched.
    static bool apply(CaptureDetail &detail, const PreviewFieldName &name, const JSONValue &value);
    // A stored or cached bag over what `detail` holds: a text field only when present and not empty,
    // a list field whenever present (converted as a streamed one).
    static void applyBag(CaptureDetail &detail, const CachedDetailBag &bag);

    // An array gives listItemText of each element that has one, in order; anything else the empty list.
    [[nodiscard]] static QList<QString> stringList(const JSONValue &value);
    // A JSON string itself; an object's "text", else "word", else "phrase" member when a string.
    [[nodiscard]] static std::optional<QString> listItemText(const JSONValue &value);
};

} // namespace lexo
