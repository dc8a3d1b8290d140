#pragma once

#include "LexoServices/account/FeedbackMessage.h"
#include "LexoServices/account/FeedbackThreadResponse.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace lexo {

// The user's conversation with the developers. The thread id of the later calls is the `id` of the
// thread that openMyThread returned.
class Feedbacking {
public:
    virtual ~Feedbacking() = default;
    virtual QCoro::Task<FeedbackThreadResponse> openMyThread() = 0;
    // Sends the text as it is; returns the message as stored.
    virtual QCoro::Task<FeedbackMessage> sendMessage(QString threadId, QString content) = 0;
    virtual QCoro::Task<> markRead(QString threadId) = 0;
};

} // namespace lexo
