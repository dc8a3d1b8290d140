#pragma once

#include "LexoServices/china/CnTokenSet.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace lexo {

// Where the token set lives. Never reports a failure: a load that cannot read gives none. Each task
// completes once the store has answered (the system keychain may take seconds).
class CnTokenStoring {
public:
    virtual ~CnTokenStoring() = default;
    [[nodiscard]] virtual QCoro::Task<std::optional<CnTokenSet>> load() = 0;
    virtual QCoro::Task<> save(CnTokenSet set) = 0;
    virtual QCoro::Task<> clear() = 0;
};

} // namespace lexo
