/*
 * Wraps a copy of one message for QML, giving its id without braces and an absent code as an
 * invalid variant.
 */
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

QVariant ChatMessageItem::code() const
{
    return m_message.kind.code() ? QVariant(*m_message.kind.code()) : QVariant();
}

} // namespace lexo
