/*
 * Builds conversation rows and their contents through named factories, so a code or a retry offer
 * can be set only on a failure. Each new row gets a random id, and that id stays the same while
 * its text grows.
 */
#include "LexoFeatures/Chat/ChatMessage.h"

namespace lexo {

ChatMessage::Kind::Kind(Case kind, QString text, std::optional<QString> code, bool retryable)
    : m_case(kind)
    , m_text(std::move(text))
    , m_code(std::move(code))
    , m_retryable(retryable)
{
}

ChatMessage::Kind ChatMessage::Kind::user(QString text)
{
    return { Case::user, std::move(text) };
}

ChatMessage::Kind ChatMessage::Kind::assistant(QString text)
{
    return { Case::assistant, std::move(text) };
}

ChatMessage::Kind ChatMessage::Kind::working(QString text)
{
    return { Case::working, std::move(text) };
}

ChatMessage::Kind ChatMessage::Kind::failure(QString message, std::optional<QString> code, bool retryable)
{
    return { Case::failure, std::move(message), std::move(code), retryable };
}

ChatMessage ChatMessage::make(Kind kind, bool isStreaming)
{
    return { QUuid::createUuid(), std::move(kind), isStreaming };
}

void ChatMessage::appendText(const QString &piece)
{
    // A kind has no setters, so the longer text comes as a whole new value.
    if (kind.kind() == Kind::Case::assistant)
        kind = Kind::assistant(kind.text() + piece);
}

} // namespace lexo
