#include "LexoFeatures/Chat/ChatMessageItem.h"

namespace lexo {

ChatMessageItem::ChatMessageItem(ChatMessage message)
    : m_message(std::move(message))
{
}

QString ChatMessageItem::messageId() const
{
    return m_message.id.toString(QUuid::WithoutBraces);
}

QString ChatMessageItem::kind() const
{
    switch (m_message.kind.kind()) {
    case ChatMessage::Kind::Case::user:
        return QStringLiteral("user");
    case ChatMessage::Kind::Case::assistant:
        return QStringLiteral("assistant");
    case ChatMessage::Kind::Case::working:
        return QStringLiteral("working");
    case ChatMessage::Kind::Case::failure:
        return QStringLiteral("failure");
    }
    return {};
}

QVariant ChatMessageItem::code() const
{
    return m_message.kind.code() ? QVariant(*m_message.kind.code()) : QVariant();
}

} // namespace lexo
