#pragma once

#include "LexoPlatform/LexoLog.h"
#include "domain/core/SharedTask.h"
#include "domain/errors/ErrorDescription.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace lexo {

// Runs a view model's cache writes one after another, in the order they were queued. A failing write
// is logged under the chain's label and never stops the writes after it; done() waits for every write
// queued so far.
template <typename Store> class CacheWriteChain {
public:
    using Operation = std::function<QCoro::Task<>(Store &)>;

    explicit CacheWriteChain(QString label)
        : m_label(std::move(label))
        , m_last(finished())
    {
    }

    // Nothing is queued without a store.
    void enqueue(Store *store, Operation operation)
    {
        if (!store)
            return;
        m_last = SharedTask<bool>(link(m_last, store, std::move(operation), m_label));
    }

    [[nodiscard]] QCoro::Task<> done() const
    {
        const SharedTask<bool> last = m_last;
        QCoro::Task<bool> waiting = last.result();
        (void)co_await std::move(waiting);
    }

private:
    static QCoro::Task<bool> finished() { co_return true; }

    static QCoro::Task<bool> link(SharedTask<bool> previous, Store *store, Operation operation, QString label)
    {
        QCoro::Task<bool> waiting = previous.result();
        (void)co_await std::move(waiting);
        try {
            QCoro::Task<> writing = operation(*store);
            co_await std::move(writing);
        } catch (const std::exception &error) {
            LexoLog::error(LexoLog::persistence(), u"%{public}s cache write failed · %{public}s",
                { label, errorDescription(error) });
        }
        co_return true;
    }

    QString m_label;
    SharedTask<bool> m_last;
};

} // namespace lexo
