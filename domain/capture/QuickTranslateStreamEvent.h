#pragma once

#include "domain/capture/TranslatePartial.h"
#include "domain/capture/TranslateResult.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

// One line of a quick-translate or voice-translate stream, selected by its "type": "partial" (the
// translation so far, under "partial"), "done" (the final translation, under "result") or "error"
// (the server gave up: "message", optional "code"). Done and error are always the last event.
class QuickTranslateStreamEvent {
public:
    enum class Kind { partial, done, error };

    static constexpr std::u16string_view typeName = u"QuickTranslateStreamEvent";

    [[nodiscard]] static QuickTranslateStreamEvent partial(TranslatePartial partial);
    [[nodiscard]] static QuickTranslateStreamEvent done(TranslateResult result);
    [[nodiscard]] static QuickTranslateStreamEvent error(QString message, std::optional<QString> code = std::nullopt);

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The payload of each case; empty values for the other cases.
    [[nodiscard]] const TranslatePartial &partialValue() const { return m_partial; }
    [[nodiscard]] const TranslateResult &result() const { return m_result; }
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const std::optional<QString> &code() const { return m_code; }
    // Done and error end the stream.
    [[nodiscard]] bool isFinal() const { return m_kind != Kind::partial; }

    // An unknown "type" fails with dataCorrupted "Unknown quick-translate event type: <type>"; a
    // missing or undecodable payload fails the whole event.
    [[nodiscard]] static QuickTranslateStreamEvent fromJson(const QJsonValue &value);

    friend bool operator==(const QuickTranslateStreamEvent &, const QuickTranslateStreamEvent &) = default;

private:
    explicit QuickTranslateStreamEvent(Kind kind);

    Kind m_kind;
    TranslatePartial m_partial;
    TranslateResult m_result;
    QString m_message;
    std::optional<QString> m_code;
};

} // namespace lexo
