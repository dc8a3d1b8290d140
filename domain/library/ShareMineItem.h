#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// One share the user made. `status` is free text; "active" is the one value the client tells apart.
struct ShareMineItem {
    static constexpr std::u16string_view typeName = u"ShareMineItem";

    std::optional<QString> code;
    QString createdAt;
    double importCount = 0;
    QString libraryName;
    std::optional<double> maxImports;
    QString shareId;
    QString status;
    QString token;
    QString url;
    double viewCount = 0;

    [[nodiscard]] static ShareMineItem fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const ShareMineItem &, const ShareMineItem &) = default;
};

} // namespace lexo
