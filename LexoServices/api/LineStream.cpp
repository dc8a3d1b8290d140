/*
 * Turns the bytes of one HTTP transfer into lines that a single reader takes with next(). start()
 * launches pump(), a coroutine that reads the transfer, splits the bytes and queues the lines in a
 * State it shares with the stream. next() drains that queue and suspends in WaitForLine while it
 * is empty. stop(), which the destructor and move assignment also call, marks the reader gone and
 * cancels the transfer, which ends the pump.
 */
#include "LineStream.h"

#include "LexoServices/api/HttpTransfer.h"
#include "LexoServices/api/LineSplitter.h"
#include "LexoServices/api/TransportError.h"

#include "LexoPlatform/LexoLog.h"
#include "domain/errors/SyncError.h"

#include <QQueue>
#include <QTimer>

#include <coroutine>
#include <exception>

namespace lexo {

namespace {

// Longest line kept; a longer one is dropped as malformed, so one line never holds more memory.
constexpr qsizetype maxLineBytes = qsizetype(4) * 1024 * 1024;

} // namespace

// Shared by the stream, the pump and a waiting next(), so it outlives whichever ends first. It has
// room for one reader handle, so only one next() may wait at a time.
struct LineStream::State {
    QQueue<QString> lines;
    bool finished = false;
    std::exception_ptr failure;
    std::coroutine_handle<> reader;
    bool readerGone = false;
    HttpTransfer *transfer = nullptr; // while the pump runs
};

namespace {

using State = LineStream::State;

void wakeReader(const std::shared_ptr<State> &state)
{
    if (!state->reader)
        return;
    // Resumes the reader from the event loop, not from inside the pump. The handle is looked up
    // and taken out when the timer fires, so a reader destroyed meanwhile is not resumed.
    QTimer::singleShot(0, [state] {
        if (const std::coroutine_handle<> reader = std::exchange(state->reader, {}))
            reader.resume();
    });
}

class WaitForLine {
public:
    explicit WaitForLine(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }
    ~WaitForLine()
    {
        // A reader destroyed while it waits must not be resumed later.
        if (m_handle && m_state->reader == m_handle)
            m_state->reader = {};
    }
    // Copied before it suspends (the coroutine machinery may copy it), so no handle is copied.
    WaitForLine(const WaitForLine &other)
        : m_state(other.m_state)
    {
    }
    WaitForLine &operator=(const WaitForLine &) = delete;

    bool await_ready() const noexcept { return !m_state->lines.isEmpty() || m_state->finished; }
    void await_suspend(std::coroutine_handle<> handle) noexcept
    {
        m_handle = handle;
        m_state->reader = handle;
    }
    void await_resume() noexcept { m_handle = {}; }

private:
    std::shared_ptr<State> m_state;
    std::coroutine_handle<> m_handle;
};

QCoro::Task<void> pump(
    std::unique_ptr<HttpTransfer> transfer, std::shared_ptr<State> state, QString path, bool logInterruption)
{
    state->transfer = transfer.get();
    LineSplitter splitter(maxLineBytes);
    QList<QString> lines;
    for (;;) {
        QByteArray bytes;
        std::optional<TransportError> failed;
        try {
            bytes = co_await transfer->read();
        } catch (const TransportError &error) {
            failed = error;
        }
        if (state->readerGone)
            break;
        if (failed) {
            // A transfer cancelled from elsewhere, such as by cancelAll(), sets no failure: next()
            // then returns none, as at a normal end.
            if (failed->kind() == TransportError::Kind::cancelled)
                break;
            if (logInterruption) {
                LexoLog::error(LexoLog::sync(), u"NDJSON stream interrupted · path=%{public}s · %{public}s",
                    { path, failed->description() });
            }
            state->failure = std::make_exception_ptr(SyncError::streamAborted(failed->description()));
            break;
        }
        // An empty read is the end of the body. A failure has left the loop before this point, so
        // a last line cut short by it is not queued.
        if (bytes.isEmpty())
            splitter.finish(lines);
        else
            splitter.feed(bytes, lines);
        if (const qsizetype dropped = splitter.takeDroppedCount()) {
            LexoLog::error(LexoLog::sync(),
                u"NDJSON line dropped · longer than %ld bytes · count=%ld · path=%{public}s",
                { maxLineBytes, dropped, path });
        }
        if (!lines.isEmpty()) {
            for (QString &line : lines)
                state->lines.enqueue(std::move(line));
            lines.clear();
            wakeReader(state);
        }
        if (bytes.isEmpty())
            break;
    }
    // The transfer dies with this coroutine, so the pointer is cleared first and a later stop()
    // finds nothing to cancel.
    state->transfer = nullptr;
    state->finished = true;
    wakeReader(state);
}

} // namespace

LineStream::LineStream(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

LineStream LineStream::start(std::unique_ptr<HttpTransfer> transfer, QString path, bool logInterruption)
{
    auto state = std::make_shared<State>();
    // The pump runs on its own; it ends with the reply or when the stream is stopped.
    (void)pump(std::move(transfer), state, std::move(path), logInterruption);
    return LineStream(std::move(state));
}

LineStream::LineStream(LineStream &&other) noexcept
    : m_state(std::move(other.m_state))
{
}

LineStream &LineStream::operator=(LineStream &&other) noexcept
{
    if (this != &other) {
        stop();
        m_state = std::move(other.m_state);
    }
    return *this;
}

LineStream::~LineStream()
{
    stop();
}

void LineStream::stop()
{
    if (!m_state)
        return;
    // Set before cancel(), which resumes the pump inside this call: the pump tests the flag right
    // after its read.
    m_state->readerGone = true;
    m_state->lines.clear();
    // Aborting resumes the pump, which then ends at once.
    if (HttpTransfer *transfer = m_state->transfer)
        transfer->cancel();
    m_state.reset();
}

QCoro::Task<std::optional<QString>> LineStream::next()
{
    // A copy, because the stream may be destroyed while this call waits; the pump's end then wakes
    // it and it returns none.
    const std::shared_ptr<State> state = m_state;
    if (!state)
        co_return std::nullopt;
    // A loop, since two wake-ups can be queued for one reader: the second may resume a newer wait
    // while the queue is still empty.
    while (state->lines.isEmpty() && !state->finished)
        co_await WaitForLine(state);
    if (!state->lines.isEmpty())
        co_return state->lines.dequeue();
    // Reached once the queue is empty, so lines received before a failure come out first. The
    // failure stays set, and later calls throw it again.
    if (state->failure)
        std::rethrow_exception(state->failure);
    co_return std::nullopt;
}

} // namespace lexo
