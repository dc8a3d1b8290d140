/*
 * Declares the wrapper around the list of the user's shares, convertible to and from JSON.
 */
#pragma once

#include "domain/library/ShareMineItem.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// The answer to listing my shares.
struct ShareMineResult {
    static constexpr std::u16string_view typeName = u"ShareMineResult";

    // Order counts in comparison: the same shares in another sequence make two results unequal.
    QList<ShareMineItem> shares;

    [[nodiscard]] static ShareMineResult fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const ShareMineResult &, const ShareMineResult &) = default;
};

} // namespace lexo
