/*
 * Converts one sample word of a share preview between JSON and a struct.
 */
#include "domain/library/SharePreviewWord.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

SharePreviewWord SharePreviewWord::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Both are strings filled by position; exchanging them would compile and swap word and
    // translation.
    return { r.required<QString>("content"), r.required<QString>("primaryTranslation") };
}

void SharePreviewWord::writeJson(JsonWriter &w) const
{
    w.write("content", content);
    w.write("primaryTranslation", primaryTranslation);
}

QJsonObject SharePreviewWord::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
