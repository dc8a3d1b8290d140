#pragma once

#include "domain/errors/ErrorRow.h"
#include "domain/errors/LexoError.h"

namespace lexo {

// A family whose code, texts, retry flag and recovery action come from one row of its table. A family
// overrides only what a case computes from its payload.
template <typename Family> class TabledErrorFamily : public LexoErrorFamily<Family> {
public:
    [[nodiscard]] QString code() const override { return m_row.code.toString(); }
    [[nodiscard]] QString userMessage() const override { return m_row.userMessage.toString(); }
    [[nodiscard]] QString hint() const override { return m_row.hint.toString(); }
    [[nodiscard]] bool isRetryable() const override { return m_row.isRetryable; }
    [[nodiscard]] RecoveryAction recoveryAction() const override
    {
        return m_row.recoveryAction ? *m_row.recoveryAction : LexoError::recoveryAction();
    }

protected:
    explicit TabledErrorFamily(const ErrorRow &row)
        : m_row(row)
    {
    }

    [[nodiscard]] const ErrorRow &row() const { return m_row; }

private:
    ErrorRow m_row;
};

} // namespace lexo
