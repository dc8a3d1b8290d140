#include "domain/word/SimilarPhrase.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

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
