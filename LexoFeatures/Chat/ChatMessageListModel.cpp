/*
 * Exposes the conversation to views as a flat list, keeping its own copy of the rows. Whole-list
 * updates are matched by message id, while a streamed answer takes a shorter path that announces
 * just its own row.
 */
#include "LexoFeatures/Chat/ChatMessageListModel.h"

#include "LexoFeatures/Chat/ChatMessageItem.h"

namespace lexo {

// ChatMessageItem casts one enum to the other by number, so reordering either must fail the build.
static_assert(int(ChatMessageListModel::Kind::user) == int(ChatMessage::Kind::Case::user)
    && int(ChatMessageListModel::Kind::assistant) == int(ChatMessage::Kind::Case::assistant)
    && int(ChatMessageListModel::Kind::working) == int(ChatMessage::Kind::Case::working)
    && int(ChatMessageListModel::Kind::failure) == int(ChatMessage::Kind::Case::failure));

ChatMessageListModel::ChatMessageListModel(QObject *parent)
    : KeyedListModel(parent)
{
}

void ChatMessageListModel::setMessages(const QList<ChatMessage> &messages)
{
    applyKeyed(m_messages, messages, [](const ChatMessage &message) { return message.id; });
}

void ChatMessageListModel::replaceMessage(int row, const ChatMessage &message)
{
    // The short path needs the same id at the same position; otherwise a view would be told of a
    // change to the wrong row.
    if (row < 0 || row >= m_messages.size() || m_messages.at(row).id != message.id) {
        // Not the row it claims to be: bring the whole list in step instead.
        QList<ChatMessage> messages = m_messages;
        if (row >= 0 && row < messages.size())
            messages[row] = message;
        setMessages(messages);
        return;
    }
    m_messages[row] = message;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}

int ChatMessageListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent gets zero.
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant ChatMessageListModel::data(const QModelIndex &index, int role) const
{
    // Invalid or out-of-range indexes give an empty value before the list is read.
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
