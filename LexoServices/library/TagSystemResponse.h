#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// One tag system of the backend's catalogue: the tags a word card can show come from these.
// Identified by its key.
struct TagSystemResponse {
    static constexpr std::u16string_view typeName = u"TagSystemResponse";

    QString key;
    // Language code → name.
    QMap<QString, QString> displayName;
    QString kind;
    double defaultRank = 0;
    std::optional<QString> description;
    // Content types ("word", "phrase", "sentence").
    std::optional<QList<QString>> appliesTo;

    [[nodiscard]] const QString &id() const { return key; }

    // A listed content type wins (exact match); without a list the "scenario" system applies to
    // every type and every other system to words only.
    [[nodiscard]] bool applies(const QString &contentType) const;

    [[nodiscard]] static TagSystemResponse fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const TagSystemResponse &, const TagSystemResponse &) = default;
};

} // namespace lexo
