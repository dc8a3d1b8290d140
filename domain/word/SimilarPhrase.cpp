/*
 * Converts similar phrases to and from JSON by two routes. fromJson reads one object with both
 * keys required, while list takes looser data and drops the elements it cannot use.
 */
#include "domain/word/SimilarPhrase.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>

namespace lexo {

SimilarPhrase SimilarPhrase::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<QString>("frequency"), r.required<QString>("phrase") };
}

void SimilarPhrase::writeJson(JsonWriter &w) const
{
    w.write("frequency", frequency);
    w.write("phrase", phrase);
}

QJsonObject SimilarPhrase::toJson() const
{
    return JsonWriter::objectOf(*this);
}

QList<SimilarPhrase> SimilarPhrase::list(const JSONValue &value)
{
    QList<SimilarPhrase> phrases;
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements) {
        if (element.isString()) {
            if (!element.toString().isEmpty())
                phrases.append({ QString(), element.toString() });
            // A bare string is finished here, whether it was added with an empty frequency or
            // dropped as empty.
            continue;
        }
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        // A "phrase" that is a string is the text even when empty; only without one does "text" count.
        const std::optional<QString> phrase = object.value(u"phrase").isString() ? stringValue(object.value(u"phrase"))
                                                                                 : stringValue(object.value(u"text"));
        // {"phrase":"","text":"by far"} is dropped, as the empty phrase wins;
        // {"phrase":3,"text":"by far"} gives "by far".
        if (!phrase || phrase->isEmpty())
            continue;
        // A frequency that is missing or not a string becomes empty text and does not cost the
        // phrase its place.
        phrases.append({ stringValue(object.value(u"frequency")).value_or(QString()), *phrase });
    }
    return phrases;
}

} // namespace lexo
