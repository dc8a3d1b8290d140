/*
 * Converts one previewed word to and from JSON; both texts are required strings matched by
 * position, so swapping the reads would compile and exchange them.
 */
#include "domain/SharePreviewWord.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

SharePreviewWord SharePreviewWord::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<QString>("content"), r.required<QString>("primaryTranslation") };
}

QJsonObject SharePreviewWord::toJson() const
{
    JsonWriter w;
    w.write("content", content);
    w.write("primaryTranslation", primaryTranslation);
    return w.take();
}

} // namespace lexo
