/*
 * Declares one sample word of a share preview, convertible to and from JSON.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// A sample entry of a shared library.
struct SharePreviewWord {
    static constexpr std::u16string_view typeName = u"SharePreviewWord";

    QString content;
    // Plain text here, while LibraryWordResponse holds its field of this name as an optional.
    QString primaryTranslation;

    [[nodiscard]] static SharePreviewWord fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const SharePreviewWord &, const SharePreviewWord &) = default;
};

} // namespace lexo
