#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// The answer to creating a share: its ids, link, ready-made text and optional pass-phrase and
// import limit.
struct ShareLibraryResult {
    static constexpr std::u16string_view typeName = u"ShareLibraryResult";

    std::optional<QString> code;
    std::optional<double> maxImports;
    QString shareId;
    QString shareText;
    QString token;
    QString url;

    [[nodiscard]] static ShareLibraryResult fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const ShareLibraryResult &, const ShareLibraryResult &) = default;
};

} // namespace lexo
