#pragma once

#include "LexoFeatures/Chat/ChatMessage.h"
#include "LexoFeatures/Chat/ChatMessageListModel.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// One row of the conversation as its delegate reads it: the kind (`ChatMessageListModel.Kind`), the
// text, the server's code of a failure (undefined when none), whether an answer still streams and
// whether a failure offers a retry.
class ChatMessageItem {
    Q_GADGET
    QML_VALUE_TYPE(chatMessage)
    Q_PROPERTY(QString messageId READ messageId CONSTANT)
    // A ChatMessageListModel::Kind: QML reads a gadget's enum of another class only as its number.
    Q_PROPERTY(int kind READ kindValue CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QVariant code READ code CONSTANT)
    Q_PROPERTY(bool isStreaming READ isStreaming CONSTANT)
    Q_PROPERTY(bool isRetryable READ isRetryable CONSTANT)

public:
    ChatMessageItem() = default;
    explicit ChatMessageItem(ChatMessage message);

    [[nodiscard]] const ChatMessage &message() const { return m_message; }
    [[nodiscard]] QString messageId() const;
    [[nodiscard]] ChatMessageListModel::Kind kind() const { return ChatMessageListModel::Kind(m_message.kind.kind()); }
    [[nodiscard]] int kindValue() const { return int(kind()); }
    [[nodiscard]] QString text() const { return m_message.kind.text(); }
    [[nodiscard]] QVariant code() const;
    [[nodiscard]] bool isStreaming() const { return m_message.isStreaming; }
    [[nodiscard]] bool isRetryable() const { return m_message.kind.isRetryable(); }

private:
    ChatMessage m_message { {}, ChatMessage::Kind::user(QString()) };
};

} // namespace lexo
