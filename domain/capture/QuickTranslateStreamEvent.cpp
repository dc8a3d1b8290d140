/*
 * Builds and decodes the events of a translate stream. The string in "type" selects a factory,
 * which sets the kind and the matching payload and leaves the rest empty. Partial payloads are
 * decoded leniently, final results strictly.
 */
#include "domain/capture/QuickTranslateStreamEvent.h"

#include "domain/json/JsonReader.h"

namespace lexo {

QuickTranslateStreamEvent::QuickTranslateStreamEvent(Kind kind)
    : m_kind(kind)
{
}

QuickTranslateStreamEvent QuickTranslateStreamEvent::partial(TranslatePartial partial)
{
    QuickTranslateStreamEvent event(Kind::partial);
    event.m_partial = std::move(partial);
    return event;
}

QuickTranslateStreamEvent QuickTranslateStreamEvent::done(TranslateResult result)
{
    QuickTranslateStreamEvent event(Kind::done);
    event.m_result = std::move(result);
    return event;
}

QuickTranslateStreamEvent QuickTranslateStreamEvent::error(QString message, std::optional<QString> code)
{
    QuickTranslateStreamEvent event(Kind::error);
    event.m_message = std::move(message);
    event.m_code = std::move(code);
    return event;
}

QuickTranslateStreamEvent QuickTranslateStreamEvent::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    const QString type = r.required<QString>("type");
    if (type == u"partial") {
        // The partial record itself accepts anything; the event still needs an object there.
        const QJsonValue partial = r.required<QJsonValue>("partial");
        // TranslatePartial::fromJson turns a non-object into an empty partial, so without this
        // check "partial": 5 would pass as a valid event with no content. The decoded object is
        // discarded; only the failure matters.
        try {
            (void)json::decodeObject(partial);
        } catch (JsonDecodingError &error) {
            // The check sees only the inner value, so the key is added here before the same error
            // is thrown on.
            error.prependKey(u"partial");
            throw;
        }
        // The class name is needed because the local variable partial hides the factory.
        return QuickTranslateStreamEvent::partial(TranslatePartial::fromJson(partial));
    }
    if (type == u"done")
        return done(r.required<TranslateResult>("result"));
    if (type == u"error")
        return error(r.required<QString>("message"), r.optional<QString>("code"));
    JsonDecodingError failure(
        JsonDecodingError::Kind::dataCorrupted, QString(u"Unknown quick-translate event type: " % type));
    failure.prependKey(u"type");
    throw failure;
}

} // namespace lexo
