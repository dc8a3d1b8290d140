#include "domain/SimilarPhrase.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

SimilarPhrase SimilarPhrase::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<QString>("frequency"), r.required<QString>("phrase") };
}

QJsonObject SimilarPhrase::toJson() const
{
    JsonWriter w;
    w.write("frequency", frequency);
    w.write("phrase", phrase);
    return w.take();
}

} // namespace lexo
