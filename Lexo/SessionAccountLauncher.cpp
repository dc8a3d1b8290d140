/*
 * Runs the account step by awaiting ensureSession(); without a CnAuthService, bootstrap() finishes
 * at once and does nothing.
 */
#include "Lexo/SessionAccountLauncher.h"

#include "LexoServices/china/CnAuthService.h"

namespace lexo {

SessionAccountLauncher::SessionAccountLauncher(CnAuthService *cnAuth)
    : m_cnAuth(cnAuth)
{
}

QCoro::Task<> SessionAccountLauncher::bootstrap()
{
    if (!m_cnAuth)
        co_return;
    QCoro::Task<> ensuring = m_cnAuth->ensureSession();
    co_await std::move(ensuring);
}

} // namespace lexo
