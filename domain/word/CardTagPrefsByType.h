#pragma once

#include "domain/word/CardTagPref.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <string_view>

namespace lexo {

class JsonWriter;

// The card-tag preferences for words, phrases and sentences, each list in its own order. Stored
// locally as JSON text in one of two forms: this object, or the older single list (the word list).
struct CardTagPrefsByType {
    static constexpr std::u16string_view typeName = u"CardTagPrefsByType";

    QList<CardTagPref> phrase;
    QList<CardTagPref> sentence;
    QList<CardTagPref> word;

    [[nodiscard]] static const CardTagPrefsByType &empty();
    [[nodiscard]] static CardTagPrefsByType fromLegacy(const QList<CardTagPref> &prefs);

    // The stored text: an object with all three keys; never fails.
    [[nodiscard]] QString jsonString() const;
    // Either stored form; anything else gives the empty value. Never fails.
    [[nodiscard]] static CardTagPrefsByType decode(const QString &json);

    [[nodiscard]] static CardTagPrefsByType fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const CardTagPrefsByType &, const CardTagPrefsByType &) = default;
};

} // namespace lexo
