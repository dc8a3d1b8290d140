#pragma once

#include "domain/word/V3ExtensionSource.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// One extra line of a word detail beyond the fixed fields.
struct V3Extension {
    static constexpr std::u16string_view typeName = u"V3Extension";

    QString key;
    QString label;
    V3ExtensionSource source = V3ExtensionSource::llm;
    QString value;

    [[nodiscard]] static V3Extension fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const V3Extension &, const V3Extension &) = default;
};

} // namespace lexo
