#include "LexoServices/StringChannel.h"

#include <QScopeGuard>
#include <QTimer>

namespace lexo {

StringChannel::StringChannel()
    : m_state(std::make_shared<State>())
{
}

StringChannel::~StringChannel()
{
    finish();
}

void StringChannel::send(QString value)
{
    if (m_state->finished)
        return;
    m_state->values.enqueue(std::move(value));
    wakeReader(m_state);
}

void StringChannel::finish()
{
    if (m_state->finished)
        return;
    m_state->finished = true;
    wakeReader(m_state);
}

bool StringChannel::isFinished() const
{
    return m_state->finished;
}

QCoro::Task<std::optional<QString>> StringChannel::next()
{
    // The state is held by the reader too, so a channel destroyed while it waits is safe.
    const std::shared_ptr<State> state = m_state;
    while (state->values.isEmpty() && !state->finished) {
        // If this frame is destroyed while it waits, a later send must not resume it.
        std::coroutine_handle<> registered;
        const auto unregister = qScopeGuard([&] {
            if (registered && state->reader == registered)
                state->reader = {};
        });
        Wait wait{state, &registered};
        co_await wait;
    }
    if (state->values.isEmpty())
        co_return std::nullopt;
    co_return state->values.dequeue();
}

void StringChannel::wakeReader(const std::shared_ptr<State> &state)
{
    if (!state->reader)
        return;
    QTimer::singleShot(0, [state] {
        if (const std::coroutine_handle<> reader = std::exchange(state->reader, {}))
            reader.resume();
    });
}

}  // namespace lexo
