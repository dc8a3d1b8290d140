#pragma once

#include <QJsonObject>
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

    [[nodiscard]] static LearnerTrap fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const LearnerTrap &, const LearnerTrap &) = default;
};

} // namespace lexo
