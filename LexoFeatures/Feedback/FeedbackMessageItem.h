#pragma once

#include "LexoServices/account/FeedbackMessage.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// One message of the conversation as its bubble reads it: who wrote it (the user, the system or a
// developer) and the text as it was sent.
class FeedbackMessageItem {
    Q_GADGET
    QML_VALUE_TYPE(feedbackMessage)
    Q_PROPERTY(QString messageId READ messageId CONSTANT)
    Q_PROPERTY(QString content READ content CONSTANT)
    Q_PROPERTY(bool isFromUser READ isFromUser CONSTANT)
    Q_PROPERTY(bool isSystem READ isSystem CONSTANT)
    Q_PROPERTY(bool isFromDeveloper READ isFromDeveloper CONSTANT)

public:
    FeedbackMessageItem() = default;
    explicit FeedbackMessageItem(FeedbackMessage message);

    [[nodiscard]] const QString &messageId() const { return m_message.id; }
    [[nodiscard]] const QString &content() const { return m_message.content; }
    [[nodiscard]] bool isFromUser() const { return m_message.isFromUser(); }
    [[nodiscard]] bool isSystem() const { return m_message.isSystem(); }
    [[nodiscard]] bool isFromDeveloper() const { return !isFromUser() && !isSystem(); }

private:
    FeedbackMessage m_message;
};

} // namespace lexo
