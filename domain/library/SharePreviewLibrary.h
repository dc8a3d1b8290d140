/*
 * Declares the library part of a share preview, a value that converts to and from JSON.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// The shared library of a preview.
struct SharePreviewLibrary {
    static constexpr std::u16string_view typeName = u"SharePreviewLibrary";

    // Unset and empty text are separate states, so check for a value before use.
    std::optional<QString> description;
    QString name;
    double wordCount = 0;

    [[nodiscard]] static SharePreviewLibrary fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const SharePreviewLibrary &, const SharePreviewLibrary &) = default;
};

} // namespace lexo
