#pragma once

#include "domain/word/V3ExtensionSource.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// A field of a learning unit added by the user or the AI.
struct CustomAttribute {
    static constexpr std::u16string_view typeName = u"CustomAttribute";

    std::optional<QString> id;
    QString key;
    QString label;
    V3ExtensionSource source = V3ExtensionSource::llm;
    QString value;

    [[nodiscard]] static CustomAttribute fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const CustomAttribute &, const CustomAttribute &) = default;
};

} // namespace lexo
