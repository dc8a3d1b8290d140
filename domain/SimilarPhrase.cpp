/*
 * Converts a similar phrase to and from JSON; frequency is required and kept as plain text here,
 * and is read before phrase because values are matched by position.
 */
#include "domain/SimilarPhrase.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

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

} // namespace lexo
