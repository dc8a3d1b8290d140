#pragma once

#include "domain/word/CachedDetailBag.h"
#include "domain/word/V3Extension.h"

#include <QJsonObject>
#include <QList>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// A word's detail as the detail cache keeps it: {"detail": {...}, "extensions": [...]}. "detail" is
// left out when absent; "extensions" is always written and must be there when read.
struct StoredDetailPayload {
    static constexpr std::u16string_view typeName = u"StoredDetailPayload";

    std::optional<CachedDetailBag> detail;
    QList<V3Extension> extensions;

    [[nodiscard]] static StoredDetailPayload fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const StoredDetailPayload &, const StoredDetailPayload &) = default;
};

} // namespace lexo
