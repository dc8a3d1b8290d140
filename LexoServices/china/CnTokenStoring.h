#pragma once

#include "LexoServices/china/CnTokenSet.h"

#include <optional>

namespace lexo {

// Where the token set lives. Never reports a failure: a load that cannot read gives none.
class CnTokenStoring {
public:
    virtual ~CnTokenStoring() = default;
    [[nodiscard]] virtual std::optional<CnTokenSet> load() = 0;
    virtual void save(const CnTokenSet &set) = 0;
    virtual void clear() = 0;
};

} // namespace lexo
