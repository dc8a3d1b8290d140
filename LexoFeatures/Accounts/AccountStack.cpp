/*
 * Sends shared calls to whichever of two account models it was built with, through their common
 * base. Bootstrapping does work for the China model alone.
 */
#include "LexoFeatures/Accounts/AccountStack.h"

#include "LexoFeatures/Accounts/AccountViewModel.h"
#include "LexoFeatures/Accounts/CnAccountViewModel.h"

namespace lexo {

AccountStack::AccountStack(AccountViewModel &intl)
    : m_intl(&intl)
{
}

AccountStack::AccountStack(CnAccountViewModel &cn)
    : m_cn(&cn)
{
}

AccountModel &AccountStack::model() const
{
    if (m_intl)
        return *m_intl;
    // Each constructor takes a reference and sets one pointer, so m_cn is set whenever m_intl is
    // null.
    return *m_cn;
}

void AccountStack::start() const
{
    model().start();
}

QCoro::Task<> AccountStack::bootstrap() const
{
    if (m_cn) {
        QCoro::Task<> bootstrapping = m_cn->bootstrap();
        co_await std::move(bootstrapping);
    }
}

bool AccountStack::hasSession() const
{
    return model().hasSession();
}

bool AccountStack::isAnonymous() const
{
    return model().isAnonymous();
}

} // namespace lexo
