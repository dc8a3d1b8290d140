#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// One token of a text with its stress flag.
struct StressToken {
    static constexpr std::u16string_view typeName = u"StressToken";

    bool stressed = false;
    QString word;

    [[nodiscard]] static StressToken fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const StressToken &, const StressToken &) = default;
};

} // namespace lexo
