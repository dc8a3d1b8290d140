/*
 * Passes the launch's start and bootstrap calls straight to an account stack held by value.
 */
#include "Lexo/AccountStackLauncher.h"

namespace lexo {

AccountStackLauncher::AccountStackLauncher(AccountStack stack)
    : m_stack(stack)
{
}

void AccountStackLauncher::start()
{
    m_stack.start();
}

QCoro::Task<> AccountStackLauncher::bootstrap()
{
    return m_stack.bootstrap();
}

} // namespace lexo
