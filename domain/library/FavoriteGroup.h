#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// One library group as the domain model describes it; the word count travels nested under "_count".
struct FavoriteGroup {
    // The counts of a group's content.
    struct Count {
        static constexpr std::u16string_view typeName = u"Count";

        double favoriteWords = 0;

        [[nodiscard]] static Count fromJson(const QJsonValue &value);
        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;

        friend bool operator==(const Count &, const Count &) = default;
    };

    static constexpr std::u16string_view typeName = u"FavoriteGroup";

    std::optional<Count> count;
    QString category;
    QString color;
    QString createdAt;
    std::optional<QString> description;
    QString id;
    bool isFolder = false;
    std::optional<bool> isPublic;
    QString name;
    std::optional<QString> parentId;
    double sortOrder = 0;
    QString updatedAt;

    [[nodiscard]] static FavoriteGroup fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const FavoriteGroup &, const FavoriteGroup &) = default;
};

} // namespace lexo
