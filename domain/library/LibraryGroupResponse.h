#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// One library group as the library client returns it. Timestamps are kept as sent; equality covers
// every field.
struct LibraryGroupResponse {
    // The "_count" block: {} gives a block without a count.
    struct WordCount {
        static constexpr std::u16string_view typeName = u"WordCount";

        std::optional<qint64> favoriteWords;

        [[nodiscard]] static WordCount fromJson(const QJsonValue &value);
        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;

        friend bool operator==(const WordCount &, const WordCount &) = default;
    };

    static constexpr std::u16string_view typeName = u"LibraryGroupResponse";

    QString id;
    std::optional<QString> userId;
    QString name;
    std::optional<QString> description;
    QString color;
    std::optional<bool> isPublic;
    bool isFolder = false;
    bool isSystem = false;
    std::optional<QString> parentId;
    std::optional<QString> path;
    std::optional<qint64> depth;
    double sortOrder = 0;
    QString createdAt;
    QString updatedAt;
    std::optional<WordCount> count;

    [[nodiscard]] static LibraryGroupResponse fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const LibraryGroupResponse &, const LibraryGroupResponse &) = default;
};

} // namespace lexo
