#pragma once

#include <atomic>
#include <memory>

namespace lexo {

// A shared flag that the owner of an operation sets and the operation checks after every await.
// Copies share the flag.
class CancellationToken {
public:
    CancellationToken()
        : m_flag(std::make_shared<std::atomic<bool>>(false))
    {
    }

    void cancel() const { m_flag->store(true); }
    [[nodiscard]] bool isCancelled() const { return m_flag->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

} // namespace lexo
