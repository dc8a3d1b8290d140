#include "LexoFeatures/Chat/ChatMessageListModel.h"

#include <QSet>

namespace lexo {

namespace {

QString chatMessageKindName(ChatMessage::Kind::Case kind)
{
    switch (kind) {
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

} // namespace

ChatMessageListModel::ChatMessageListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ChatMessageListModel::setMessages(const QList<ChatMessage> &messages)
{
    if (messages == m_messages)
        return;
    const int countBefore = count();

    // Rows whose id is gone leave, from the end so the rows above keep their positions.
    QSet<QUuid> kept;
    kept.reserve(messages.size());
    for (const ChatMessage &message : messages)
        kept.insert(message.id);
    for (int row = count() - 1; row >= 0; --row) {
        if (kept.contains(m_messages.at(row).id))
            continue;
        beginRemoveRows({}, row, row);
        m_messages.removeAt(row);
        endRemoveRows();
    }

    // What is left is in order: each position holds its message, changed, or a new one goes there.
    for (int row = 0; row < int(messages.size()); ++row) {
        const ChatMessage &message = messages.at(row);
        if (row < count() && m_messages.at(row).id == message.id) {
            if (!(m_messages.at(row) == message)) {
                m_messages[row] = message;
                const QModelIndex changed = index(row);
                Q_EMIT dataChanged(changed, changed);
            }
            continue;
        }
        beginInsertRows({}, row, row);
        m_messages.insert(row, message);
        endInsertRows();
    }

    if (count() != countBefore)
        Q_EMIT countChanged();
}

int ChatMessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ChatMessageListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatMessage &message = m_messages.at(index.row());
    switch (role) {
    case IdRole:
        return message.id.toString(QUuid::WithoutBraces);
    case KindRole:
        return chatMessageKindName(message.kind.kind());
    case TextRole:
    case Qt::DisplayRole:
        return message.kind.text();
    case CodeRole:
        return message.kind.code() ? QVariant(*message.kind.code()) : QVariant();
    case IsStreamingRole:
        return message.isStreaming;
    case IsRetryableRole:
        return message.kind.isRetryable();
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatMessageListModel::roleNames() const
{
    return {
        { IdRole, "messageId" },
        { KindRole, "kind" },
        { TextRole, "text" },
        { CodeRole, "code" },
        { IsStreamingRole, "isStreaming" },
        { IsRetryableRole, "isRetryable" },
    };
}

} // namespace lexo
