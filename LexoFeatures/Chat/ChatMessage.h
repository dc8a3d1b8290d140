#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace lexo {

// One row of the conversation: the user's message, the tutor's answer (whole or still arriving), a
// transient working row while the tutor runs a tool, or a failure row. A row is known by its id,
// which it keeps while its kind or streaming flag change.
struct ChatMessage {
    // What the row shows.
    class Kind {
    public:
        enum class Case { user, assistant, working, failure };

        [[nodiscard]] static Kind user(QString text);
        // The answer so far: its text pieces joined in arrival order.
        [[nodiscard]] static Kind assistant(QString text);
        [[nodiscard]] static Kind working(QString text);
        // `code` only for a failure the server reported; `retryable` offers sending the turn again.
        [[nodiscard]] static Kind failure(QString message, std::optional<QString> code, bool retryable = false);

        [[nodiscard]] Case kind() const { return m_case; }
        // The text of every case (a failure's message).
        [[nodiscard]] const QString &text() const { return m_text; }
        [[nodiscard]] const std::optional<QString> &code() const { return m_code; }
        [[nodiscard]] bool isRetryable() const { return m_retryable; }

        friend bool operator==(const Kind &, const Kind &) = default;

    private:
        Kind(Case kind, QString text, std::optional<QString> code = std::nullopt, bool retryable = false);

        Case m_case;
        QString m_text;
        std::optional<QString> m_code;
        bool m_retryable;
    };

    QUuid id;
    Kind kind;
    // True while an assistant answer still receives text.
    bool isStreaming = false;

    // A new row with a fresh random id.
    [[nodiscard]] static ChatMessage make(Kind kind, bool isStreaming = false);

    // Appends a piece to an assistant answer; any other kind stays as it is.
    void appendText(const QString &piece);

    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};

} // namespace lexo
