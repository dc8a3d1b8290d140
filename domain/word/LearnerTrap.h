#pragma once

#include "domain/json/JSONValue.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// One common learner mistake: the mistaken form, the correct one and an optional note.
struct LearnerTrap {
    static constexpr std::u16string_view typeName = u"LearnerTrap";

    QString correct;
    std::optional<QString> note;
    QString trap;

    // The traps of a detail field's JSON: an array's objects with a non-empty "trap" string ("correct"
    // and "note" taken when they are strings) and its non-empty strings, in order; anything else in it
    // is skipped. A value that is not an array gives none.
    [[nodiscard]] static QList<LearnerTrap> list(const JSONValue &value);

    [[nodiscard]] static LearnerTrap fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const LearnerTrap &, const LearnerTrap &) = default;
};

} // namespace lexo
