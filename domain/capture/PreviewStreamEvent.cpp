/*
 * Builds and decodes the events of the word-preview stream. Named factories pair each kind with
 * its own payload, and fromJson picks the factory from "type", so a decoded event carries only
 * what its kind calls for.
 */
#include "domain/capture/PreviewStreamEvent.h"

#include "domain/json/JsonReader.h"

namespace lexo {

// Payload members keep their empty defaults here; the factories fill in those of their kind.
PreviewStreamEvent::PreviewStreamEvent(Kind kind)
    : m_kind(kind)
{
}

PreviewStreamEvent PreviewStreamEvent::field(PreviewFieldName name, JSONValue value)
{
    PreviewStreamEvent event(Kind::field);
    event.m_name = std::move(name);
    event.m_value = std::move(value);
    return event;
}

PreviewStreamEvent PreviewStreamEvent::error(QString message, std::optional<QString> code)
{
    PreviewStreamEvent event(Kind::error);
    event.m_message = std::move(message);
    event.m_code = std::move(code);
    return event;
}

PreviewStreamEvent PreviewStreamEvent::done()
{
    return PreviewStreamEvent(Kind::done);
}

PreviewStreamEvent PreviewStreamEvent::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    const QString type = r.required<QString>("type");
    if (type == u"field") {
        const PreviewFieldName name(r.required<QString>("field"));
        // "value" must be there, but null is a value like any other.
        const QJsonValue fieldValue = r.object().value(QLatin1StringView("value"));
        // QJsonObject::value returns Undefined for a missing key but Null for an explicit null, so
        // only a missing key enters this branch.
        if (fieldValue.isUndefined())
            (void)r.required<QJsonValue>("value"); // throws keyNotFound for "value"
        return field(name, fieldValue);
    }
    if (type == u"done")
        return done();
    if (type == u"error")
        return error(r.required<QString>("message"), r.optional<QString>("code"));
    JsonDecodingError failure(
        JsonDecodingError::Kind::dataCorrupted, QString(u"Unknown preview stream event type: " % type));
    // Puts the key into the error's path, so the report points at "type".
    failure.prependKey(u"type");
    throw failure;
}

} // namespace lexo
