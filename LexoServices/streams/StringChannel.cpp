#include "LexoServices/streams/StringChannel.h"

namespace lexo {

StringChannel::StringChannel()
    : m_queue(AsyncQueue<QString>::create())
{
}

StringChannel::~StringChannel()
{
    finish();
}

void StringChannel::send(QString value)
{
    m_queue->push(std::move(value));
}

void StringChannel::finish()
{
    m_queue->finish();
}

bool StringChannel::isFinished() const
{
    return m_queue->isFinished();
}

QCoro::Task<std::optional<QString>> StringChannel::next()
{
    // The queue is held by the reader too, so a channel destroyed while it waits is safe.
    return AsyncQueue<QString>::next(m_queue);
}

std::optional<QString> StringChannel::take()
{
    return m_queue->take();
}

} // namespace lexo
