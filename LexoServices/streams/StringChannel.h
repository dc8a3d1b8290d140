#pragma once

#include "LexoServices/streams/AsyncQueue.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace lexo {

// An unbounded queue of texts between a producer that runs ahead and one reader that awaits them.
// The reader is resumed from the event loop, never inside send(); it sees every value sent before
// finish() and then none. Destroying the channel finishes it.
class StringChannel {
public:
    StringChannel();
    ~StringChannel();
    StringChannel(const StringChannel &) = delete;
    StringChannel &operator=(const StringChannel &) = delete;

    void send(QString value);
    void finish();
    [[nodiscard]] bool isFinished() const;

    // The next value, waiting for one; none once the channel is finished and drained.
    QCoro::Task<std::optional<QString>> next();
    // The oldest value already sent, without waiting; none when nothing is queued.
    [[nodiscard]] std::optional<QString> take();

private:
    std::shared_ptr<AsyncQueue<QString>> m_queue;
};

} // namespace lexo
