#include "domain/ShareMineResult.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

ShareMineResult ShareMineResult::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<QList<ShareMineItem>>("shares") };
}

QJsonObject ShareMineResult::toJson() const
{
    JsonWriter w;
    w.write("shares", shares);
    return w.take();
}

} // namespace lexo
