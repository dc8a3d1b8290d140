/*
 * Converts the extra lexical data of a learning unit between JSON and the struct, with every field
 * optional.
 */
#include "domain/word/ExtraInfo.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

ExtraInfo ExtraInfo::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Filled by member position. Most fields are string lists, so exchanging two of them, such as
    // collocations and synonyms, would compile and put the words under the wrong heading.
    return {
        r.optional<QStringList>("antonyms"),
        r.optional<QStringList>("collocations"),
        r.optional<QString>("etymology"),
        r.optional<QString>("partOfSpeech"),
        r.optional<QStringList>("synonyms"),
        r.optional<QStringList>("tags"),
        r.optional<QStringList>("usageNotes"),
    };
}

void ExtraInfo::writeJson(JsonWriter &w) const
{
    w.write("antonyms", antonyms);
    w.write("collocations", collocations);
    w.write("etymology", etymology);
    w.write("partOfSpeech", partOfSpeech);
    w.write("synonyms", synonyms);
    w.write("tags", tags);
    w.write("usageNotes", usageNotes);
}

QJsonObject ExtraInfo::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
