#pragma once

#include "LexoDesignSystem/models/KeyedListModel.h"
#include "LexoFeatures/Chat/ChatMessage.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The conversation as QML lists it, one row per message in display order, each row one
// `ChatMessageItem` ("message"). A new list is applied by message id: a text delta or the end of
// streaming is one row's dataChanged, never a reset.
class ChatMessageListModel : public lexo::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chat view model")

public:
    // A row's kind as its delegate reads it by name (`ChatMessageListModel.Kind.failure`), case for
    // case ChatMessage::Kind::Case.
    enum class Kind { user, assistant, working, failure };
    Q_ENUM(Kind)

    enum Role {
        MessageRole = Qt::UserRole + 1,
        IdRole,
    };

    explicit ChatMessageListModel(QObject *parent = nullptr);

    [[nodiscard]] const QList<ChatMessage> &messages() const { return m_messages; }
    // Brings the rows to `messages` by id.
    void setMessages(const QList<ChatMessage> &messages);
    // Replaces the message at `row` (same id) with `message`: one row's dataChanged, without
    // comparing the rest of the conversation. For the growing answer of a streamed reply.
    void replaceMessage(int row, const ChatMessage &message);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<ChatMessage> m_messages;
};

} // namespace lexo
