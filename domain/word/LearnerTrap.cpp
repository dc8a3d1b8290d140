/*
 * Converts learner mistakes between JSON and the struct, and reads whole lists of them from a
 * detail field. Reading a single one requires both forms, while reading a list is lenient and
 * drops the elements it cannot use.
 */
#include "domain/word/LearnerTrap.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>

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

QList<LearnerTrap> LearnerTrap::list(const JSONValue &value)
{
    QList<LearnerTrap> traps;
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements) {
        if (element.isString()) {
            // A bare string is the mistaken form alone: "discuss about" becomes a trap with an
            // empty correct form and no note.
            if (!element.toString().isEmpty())
                traps.append({ QString(), std::nullopt, element.toString() });
            continue;
        }
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        // Only "trap" decides whether an object counts, so {"trap": "x", "correct": 5} is kept,
        // with an empty correct form.
        const std::optional<QString> trap = stringValue(object.value(u"trap"));
        if (!trap || trap->isEmpty())
            continue;
        traps.append(
            { stringValue(object.value(u"correct")).value_or(QString()), stringValue(object.value(u"note")), *trap });
    }
    return traps;
}

} // namespace lexo
