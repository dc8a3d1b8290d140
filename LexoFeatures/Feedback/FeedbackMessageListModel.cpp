/*
 * Serves the stored messages to views as a flat list. setMessages hands the stored list, the new
 * one and a way to read each message's id to applyKeyed; rowCount and data read the stored list.
 */
#include "LexoFeatures/Feedback/FeedbackMessageListModel.h"

#include "LexoFeatures/Feedback/FeedbackMessageItem.h"

namespace lexo {

FeedbackMessageListModel::FeedbackMessageListModel(QObject *parent)
    : KeyedListModel(parent)
{
}

void FeedbackMessageListModel::setMessages(const QList<FeedbackMessage> &messages)
{
    applyKeyed(m_messages, messages, [](const FeedbackMessage &message) { return message.id; });
}

int FeedbackMessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant FeedbackMessageListModel::data(const QModelIndex &index, int role) const
{
    // Turns away rows outside the list, so at() below stays within range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FeedbackMessage &message = m_messages.at(index.row());
    if (role == MessageRole)
        return QVariant::fromValue(FeedbackMessageItem(message));
    if (role == IdRole)
        return message.id;
    // Has no name in roleNames, so it is reached by number.
    if (role == Qt::DisplayRole)
        return message.content;
    return {};
}

QHash<int, QByteArray> FeedbackMessageListModel::roleNames() const
{
    return {
        { MessageRole, "message" },
        { IdRole, "messageId" },
    };
}

} // namespace lexo
