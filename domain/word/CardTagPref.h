#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <string_view>

namespace lexo {

class JsonWriter;

// Whether one tag system (named by its key) shows on a word card. Identified by its key.
struct CardTagPref {
    static constexpr std::u16string_view typeName = u"CardTagPref";

    bool enabled = false;
    QString key;

    // The key-first initialiser beside the memberwise {enabled, key}.
    [[nodiscard]] static CardTagPref make(QString key, bool enabled) { return { enabled, std::move(key) }; }

    [[nodiscard]] const QString &id() const { return key; }

    [[nodiscard]] static CardTagPref fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    // The older single-list stored form: never fail ("[]" / an empty list on any problem).
    [[nodiscard]] static QString encodeList(const QList<CardTagPref> &prefs);
    [[nodiscard]] static QList<CardTagPref> decodeList(const QString &text);

    friend bool operator==(const CardTagPref &, const CardTagPref &) = default;
};

} // namespace lexo
