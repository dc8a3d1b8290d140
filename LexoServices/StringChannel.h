#pragma once

#include <QCoro/QCoroTask>
#include <QQueue>
#include <QString>

#include <coroutine>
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

private:
    struct State {
        QQueue<QString> values;
        bool finished = false;
        std::coroutine_handle<> reader;
    };
    // `registered` is a slot in the reader's frame that holds the handle while it waits, so a reader
    // destroyed before it is woken (its task dropped) can take the handle back.
    struct Wait {
        std::shared_ptr<State> state;
        std::coroutine_handle<> *registered = nullptr;
        bool await_ready() const noexcept { return !state->values.isEmpty() || state->finished; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            *registered = handle;
            state->reader = handle;
        }
        void await_resume() const noexcept { *registered = {}; }
    };
    static void wakeReader(const std::shared_ptr<State> &state);

    std::shared_ptr<State> m_state;
};

}  // namespace lexo
