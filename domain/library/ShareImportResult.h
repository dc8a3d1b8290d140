/*
 * Declares the value that reports a share import, convertible to and from JSON.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// The answer to importing a share.
struct ShareImportResult {
    static constexpr std::u16string_view typeName = u"ShareImportResult";

    bool alreadyImported = false;
    // A count held as a double; whole numbers up to 2 to the power 53 are exact in it.
    double imported = 0;
    QString libraryName;
    QString targetGroupId;

    [[nodiscard]] static ShareImportResult fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const ShareImportResult &, const ShareImportResult &) = default;
};

} // namespace lexo
