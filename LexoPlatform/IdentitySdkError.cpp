#include "LexoPlatform/IdentitySdkError.h"

namespace lexo {

IdentitySdkError::IdentitySdkError(Code code, QString description)
    : m_code(code)
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}

const char *IdentitySdkError::what() const noexcept
{
    return m_what.constData();
}

} // namespace lexo
