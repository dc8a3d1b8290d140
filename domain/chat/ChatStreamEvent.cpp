/*
 * Turns one decoded line of a chat reply into an event and an event back into JSON. Both
 * directions branch on the case, and the factories decide which of the shared slots a payload goes
 * into, so the key names in fromJson and toJson and the slot order in the factories must change
 * together.
 */
#include "domain/chat/ChatStreamEvent.h"

#include "domain/json/JsonReader.h"

namespace lexo {

ChatStreamEvent::ChatStreamEvent(Kind kind, QString first, QString second, std::optional<QString> code)
    : m_kind(kind)
    , m_first(std::move(first))
    , m_second(std::move(second))
    , m_code(std::move(code))
{
}

ChatStreamEvent ChatStreamEvent::start(QString conversationId)
{
    return { Kind::start, std::move(conversationId) };
}

ChatStreamEvent ChatStreamEvent::text(QString delta)
{
    return { Kind::text, std::move(delta) };
}

ChatStreamEvent ChatStreamEvent::tool(QString name, QString phase)
{
    return { Kind::tool, std::move(name), std::move(phase) };
}

ChatStreamEvent ChatStreamEvent::error(QString message, std::optional<QString> code)
{
    // The empty second argument fills the slot that a tool event uses for its phase, so that the
    // code reaches the optional one.
    return { Kind::error, std::move(message), {}, std::move(code) };
}

ChatStreamEvent ChatStreamEvent::done()
{
    return { Kind::done, {} };
}

ChatStreamEvent ChatStreamEvent::unknown(QString type)
{
    return { Kind::unknown, std::move(type) };
}

ChatStreamEvent ChatStreamEvent::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    const QString type = r.required<QString>("type");
    if (type == u"start")
        return start(r.required<QString>("conversationId"));
    if (type == u"text")
        return text(r.required<QString>("delta"));
    if (type == u"tool")
        return tool(r.required<QString>("name"), r.required<QString>("phase"));
    if (type == u"error")
        return error(r.required<QString>("message"), r.optional<QString>("code"));
    if (type == u"done")
        return done();
    // A type added by a newer server is therefore kept and does not fail the reply; only its text
    // survives, not the other keys.
    return unknown(type);
}

QJsonObject ChatStreamEvent::toJson() const
{
    switch (m_kind) {
    case Kind::start:
        return { { QStringLiteral("type"), QStringLiteral("start") }, { QStringLiteral("conversationId"), m_first } };
    case Kind::text:
        return { { QStringLiteral("type"), QStringLiteral("text") }, { QStringLiteral("delta"), m_first } };
    case Kind::tool:
        return { { QStringLiteral("type"), QStringLiteral("tool") }, { QStringLiteral("name"), m_first },
            { QStringLiteral("phase"), m_second } };
    case Kind::error: {
        QJsonObject object { { QStringLiteral("type"), QStringLiteral("error") },
            { QStringLiteral("message"), m_first } };
        // Without a code the key is left out, not written as null; a code that is present but
        // empty is still written.
        if (m_code)
            object.insert(QStringLiteral("code"), *m_code);
        return object;
    }
    case Kind::done:
        return { { QStringLiteral("type"), QStringLiteral("done") } };
    case Kind::unknown:
        return { { QStringLiteral("type"), m_first } };
    }
    // Reached only if m_kind holds no listed enumerator, since each case above returns.
    return {};
}

} // namespace lexo
