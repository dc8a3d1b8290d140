#pragma once

#include "domain/json/JSONValue.h"
#include "domain/word/PreviewFieldName.h"

#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

// One line of the word-preview stream, selected by its "type": "field" (one generated detail field:
// "field" names it, "value" holds any JSON value), "error" (the server gave up: "message", optional
// "code") or "done". Done and error are always the last event.
class PreviewStreamEvent {
public:
    enum class Kind { field, error, done };

    static constexpr std::u16string_view typeName = u"PreviewStreamEvent";

    [[nodiscard]] static PreviewStreamEvent field(PreviewFieldName name, JSONValue value);
    [[nodiscard]] static PreviewStreamEvent error(QString message, std::optional<QString> code = std::nullopt);
    [[nodiscard]] static PreviewStreamEvent done();

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The payload of each case; empty values for the other cases.
    [[nodiscard]] const PreviewFieldName &name() const { return m_name; }
    [[nodiscard]] const JSONValue &value() const { return m_value; }
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const std::optional<QString> &code() const { return m_code; }
    [[nodiscard]] bool isFinal() const { return m_kind != Kind::field; }

    // An unknown "type" fails with dataCorrupted "Unknown preview stream event type: <type>".
    [[nodiscard]] static PreviewStreamEvent fromJson(const QJsonValue &value);

    friend bool operator==(const PreviewStreamEvent &, const PreviewStreamEvent &) = default;

private:
    explicit PreviewStreamEvent(Kind kind);

    Kind m_kind;
    PreviewFieldName m_name = PreviewFieldName::unknown({});
    JSONValue m_value;
    QString m_message;
    std::optional<QString> m_code;
};

} // namespace lexo
