#pragma once

#include <QCoro/QCoroTask>

#include <QString>

#include <memory>
#include <optional>

namespace lexo {

class HttpTransfer;

// The NDJSON lines of one streamed reply, in arrival order, without terminators and never empty.
// A pump of its own reads the connection as data arrives and buffers lines without limit, so a slow
// reader never holds the connection back. The reader is resumed from the event loop, never from
// inside the pump, however many lines one chunk brings. Destroying the stream closes its connection.
class LineStream {
public:
    struct State;

    // Starts pumping `transfer` (a 2xx reply). A failure part way ends the stream with
    // SyncError::streamAborted and, when `logInterruption` is set, logs it with `path` on "lexo.sync".
    [[nodiscard]] static LineStream start(std::unique_ptr<HttpTransfer> transfer, QString path, bool logInterruption);

    LineStream(LineStream &&other) noexcept;
    LineStream &operator=(LineStream &&other) noexcept;
    ~LineStream();

    // The next line, waiting for it; none once the reply has ended. After the lines that arrived
    // before a failure, throws SyncError::streamAborted (again on every later call).
    QCoro::Task<std::optional<QString>> next();

private:
    explicit LineStream(std::shared_ptr<State> state);
    void stop();

    std::shared_ptr<State> m_state;
};

} // namespace lexo
