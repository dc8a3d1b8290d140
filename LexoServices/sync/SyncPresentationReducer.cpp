/*
 * Turns a stream of connection states into a stream of display values with the help of delayed
 * timers. stream() creates the output queue and launches run(), which answers each state at once
 * and may start a graceTimer that pushes a second value later. One pending token links the two:
 * the next state cancels it before anything else is pushed. Run and timers hold the queue weakly,
 * so only the returned stream keeps it alive.
 */
#include "LexoServices/sync/SyncPresentationReducer.h"

#include "LexoServices/streams/AsyncQueue.h"

#include "LexoPlatform/Clock.h"
#include "domain/core/CancellationToken.h"

#include <optional>

namespace lexo {

namespace {

using Output = AsyncQueue<SyncPresentation>;

void yield(const std::weak_ptr<Output> &out, SyncPresentation value)
{
    if (const auto queue = out.lock())
        queue->push(value);
}

QCoro::Task<> graceTimer(Clock &clock, std::chrono::milliseconds deadline, CancellationToken token,
    std::weak_ptr<Output> out, SyncPresentation value)
{
    // The sleep itself is not cut short; a cancelled timer still wakes at its deadline and then
    // yields nothing.
    co_await clock.sleepUntil(deadline);
    if (!token.isCancelled())
        yield(out, value);
}

bool isDropped(const std::weak_ptr<Output> &out)
{
    const auto queue = out.lock();
    return !queue || queue->isFinished();
}

// Holds the output weakly: once the reader drops its stream, the run ends at the next state.
QCoro::Task<> run(AsyncStream<SSEConnectionState> upstream, std::chrono::milliseconds firstConnectGrace,
    std::chrono::milliseconds offlineGrace, Clock &clock, std::weak_ptr<Output> out)
{
    yield(out, SyncPresentation::silent);
    bool hasConnected = false;
    std::optional<CancellationToken> pending;
    const auto startTimer = [&](std::chrono::milliseconds grace, SyncPresentation value) {
        pending.emplace();
        graceTimer(clock, clock.now() + grace, *pending, out, value);
    };
    for (;;) {
        const std::optional<SSEConnectionState> state = co_await upstream.next();
        if (!state || isDropped(out))
            break;
        // Connecting at 0 ms sets a timer for 2000 ms; if connected arrives at 1500 ms, the cancel
        // here keeps "connecting" from replacing "silent" later.
        if (pending) {
            pending->cancel();
            pending.reset();
        }
        switch (*state) {
        case SSEConnectionState::connected:
            yield(out, SyncPresentation::silent);
            hasConnected = true;
            break;
        case SSEConnectionState::degraded:
            yield(out, SyncPresentation::degraded);
            break;
        case SSEConnectionState::connecting:
            yield(out, SyncPresentation::silent);
            // After a first success, later connecting states stay silent and start no timer.
            if (!hasConnected)
                startTimer(firstConnectGrace, SyncPresentation::connecting);
            break;
        case SSEConnectionState::disconnected:
            yield(out, SyncPresentation::silent);
            startTimer(offlineGrace, SyncPresentation::offline);
            break;
        }
    }
    // Cancelled before finishing, so no timer pushes into a finished queue.
    if (pending)
        pending->cancel();
    if (const auto queue = out.lock())
        queue->finish();
}

} // namespace

AsyncStream<SyncPresentation> SyncPresentationReducer::stream() &&
{
    auto out = Output::create();
    run(std::move(upstream), firstConnectGrace, offlineGrace, *clock, out);
    return AsyncStream<SyncPresentation>(std::move(out));
}

} // namespace lexo
