#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

// One line of a chat reply, selected by its "type" (exact, case-sensitive): "start" (the
// conversation's id, sent back with the next turn), "text" (the next piece of the answer), "tool" (a
// step the tutor runs on the server: a phase of "started" opens it, any other closes it), "error"
// (the answer ends with a message and an optional code), "done" (the answer ends). Any other type
// is `unknown`, which keeps the type only for the log. Done and error are always the last event.
class ChatStreamEvent {
public:
    enum class Kind { start, text, tool, error, done, unknown };

    static constexpr std::u16string_view typeName = u"ChatStreamEvent";

    [[nodiscard]] static ChatStreamEvent start(QString conversationId);
    [[nodiscard]] static ChatStreamEvent text(QString delta);
    [[nodiscard]] static ChatStreamEvent tool(QString name, QString phase);
    [[nodiscard]] static ChatStreamEvent error(QString message, std::optional<QString> code = std::nullopt);
    [[nodiscard]] static ChatStreamEvent done();
    [[nodiscard]] static ChatStreamEvent unknown(QString type);

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The payload of each case; empty values for the other cases.
    [[nodiscard]] const QString &conversationId() const { return m_first; }
    [[nodiscard]] const QString &delta() const { return m_first; }
    [[nodiscard]] const QString &name() const { return m_first; }
    [[nodiscard]] const QString &phase() const { return m_second; }
    [[nodiscard]] const QString &message() const { return m_first; }
    [[nodiscard]] const std::optional<QString> &code() const { return m_code; }
    // The "type" of an unknown event.
    [[nodiscard]] const QString &type() const { return m_first; }
    // A tool event that opens a working period.
    [[nodiscard]] bool isToolStarted() const { return m_kind == Kind::tool && m_second == u"started"; }
    // Done and error end the reply.
    [[nodiscard]] bool isFinal() const { return m_kind == Kind::done || m_kind == Kind::error; }

    // A line that is not an object, lacks a string "type", or lacks a field its case requires (or
    // holds one of another JSON type) fails with the JSON kit's decoding error. Other keys are
    // ignored; a null "code" is no code.
    [[nodiscard]] static ChatStreamEvent fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;

    friend bool operator==(const ChatStreamEvent &, const ChatStreamEvent &) = default;

private:
    ChatStreamEvent(Kind kind, QString first, QString second = {}, std::optional<QString> code = std::nullopt);

    Kind m_kind;
    QString m_first;
    QString m_second;
    std::optional<QString> m_code;
};

} // namespace lexo
