#pragma once

#include <QJsonObject>

#include <string_view>

namespace lexo {

// Stands for a JSON value of any shape whose content the client does not read (a turn's cached word
// detail). Decoding any value gives it; it is written as an empty object.
struct RecordStringUnknown {
    static constexpr std::u16string_view typeName = u"RecordStringUnknown";

    [[nodiscard]] static RecordStringUnknown fromJson(const QJsonValue &) { return {}; }
    [[nodiscard]] QJsonObject toJson() const { return {}; }

    friend bool operator==(const RecordStringUnknown &, const RecordStringUnknown &) = default;
};

} // namespace lexo
