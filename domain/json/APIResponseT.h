#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// The backend's general response envelope as a plain record: a success flag, whether a payload came
// (its content is dropped), and the texts "error" and "message". No request decodes through it;
// enveloped answers go through ApiEnvelope<T>.
struct APIResponseT {
    // A payload with no fields: any JSON value decodes to it, it is written as an empty object.
    struct T {
        static constexpr std::u16string_view typeName = u"T";

        [[nodiscard]] static T fromJson(const QJsonValue &) { return {}; }
        [[nodiscard]] QJsonObject toJson() const { return {}; }

        friend bool operator==(const T &, const T &) = default;
    };

    static constexpr std::u16string_view typeName = u"APIResponseT";

    std::optional<T> data;
    std::optional<QString> error;
    std::optional<QString> message;
    bool success = false;

    [[nodiscard]] static APIResponseT fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const APIResponseT &, const APIResponseT &) = default;
};

} // namespace lexo
