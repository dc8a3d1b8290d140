#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

// The acknowledgement of adding a word to a group.
struct AddWordResponse {
    static constexpr std::u16string_view typeName = u"AddWordResponse";

    std::optional<bool> added;
    std::optional<bool> moved;
    std::optional<bool> alreadyExists;
    std::optional<QString> fromGroupId;

    [[nodiscard]] static AddWordResponse fromJson(const QJsonValue &value);

    friend bool operator==(const AddWordResponse &, const AddWordResponse &) = default;
};

} // namespace lexo
