/*
 * Reads and writes one tag preference as JSON, and a list of them as JSON text.
 */
#include "domain/word/CardTagPref.h"

#include "domain/json/JsonCoding.h"

namespace lexo {

CardTagPref CardTagPref::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<bool>("enabled"), r.required<QString>("key") };
}

void CardTagPref::writeJson(JsonWriter &w) const
{
    w.write("enabled", enabled);
    w.write("key", key);
}

QJsonObject CardTagPref::toJson() const
{
    return JsonWriter::objectOf(*this);
}

QString CardTagPref::encodeList(const QList<CardTagPref> &prefs)
{
    return QString::fromUtf8(toJsonData(prefs));
}

QList<CardTagPref> CardTagPref::decodeList(const QString &text)
{
    if (text.isEmpty())
        return {};
    try {
        // The list is taken whole: a decoding error raised by one entry also discards the entries
        // that were read before it.
        return fromJsonText<QList<CardTagPref>>(text);
    } catch (const JsonDecodingError &) {
        return {};
    }
}

} // namespace lexo
