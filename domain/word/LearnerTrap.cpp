#include "domain/word/LearnerTrap.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

LearnerTrap LearnerTrap::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<QString>("correct"), r.optional<QString>("note"), r.required<QString>("trap") };
}

void LearnerTrap::writeJson(JsonWriter &w) const
{
    w.write("correct", correct);
    w.write("note", note);
    w.write("trap", trap);
}

QJsonObject LearnerTrap::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
