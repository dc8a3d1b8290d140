#pragma once

#include "domain/json/JSONValue.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// A phrase close in use to the word, with a frequency label.
struct SimilarPhrase {
    static constexpr std::u16string_view typeName = u"SimilarPhrase";

    QString frequency;
    QString phrase;

    // The phrases of a detail field's JSON: an array's non-empty strings and its objects with a
    // non-empty "phrase" string (or, without one, "text"), "frequency" taken when it is a string, in
    // order; anything else in it is skipped. A value that is not an array gives none.
    [[nodiscard]] static QList<SimilarPhrase> list(const JSONValue &value);

    [[nodiscard]] static SimilarPhrase fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const SimilarPhrase &, const SimilarPhrase &) = default;
};

} // namespace lexo
