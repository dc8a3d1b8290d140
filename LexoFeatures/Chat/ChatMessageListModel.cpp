#include "LexoFeatures/Chat/ChatMessageListModel.h"

#include "LexoFeatures/Chat/ChatMessageItem.h"

namespace lexo {

ChatMessageListModel::ChatMessageListModel(QObject *parent)
    : KeyedListModel(parent)
{
}

void ChatMessageListModel::setMessages(const QList<ChatMessage> &messages)
{
    applyKeyed(m_messages, messages, [](const ChatMessage &message) { return message.id; });
}

int ChatMessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant ChatMessageListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatMessage &message = m_messages.at(index.row());
    if (role == MessageRole)
        return QVariant::fromValue(ChatMessageItem(message));
    if (role == IdRole)
        return message.id.toString(QUuid::WithoutBraces);
    if (role == Qt::DisplayRole)
        return message.kind.text();
    return {};
}

QHash<int, QByteArray> ChatMessageListModel::roleNames() const
{
    return {
        { MessageRole, "message" },
        { IdRole, "messageId" },
    };
}

} // namespace lexo
