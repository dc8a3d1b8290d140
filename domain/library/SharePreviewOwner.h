/*
 * Declares the owner part of a share preview, convertible to and from JSON.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// Who shared a library.
struct SharePreviewOwner {
    static constexpr std::u16string_view typeName = u"SharePreviewOwner";

    // The one detail kept about the owner; two owners with equal names compare equal.
    QString displayName;

    [[nodiscard]] static SharePreviewOwner fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const SharePreviewOwner &, const SharePreviewOwner &) = default;
};

} // namespace lexo
