#pragma once

#include <QCoro/QCoroTask>

namespace lexo {

class AccountModel;
class AccountViewModel;
class CnAccountViewModel;

// The account model of the running edition, the one way the rest of the application reaches it:
// screens switch on the edition held here, never on the region. A copy shares the model; the model
// outlives every copy.
class AccountStack {
public:
    enum class Edition { intl, cn };

    explicit AccountStack(AccountViewModel &intl);
    explicit AccountStack(CnAccountViewModel &cn);

    [[nodiscard]] Edition edition() const { return m_intl ? Edition::intl : Edition::cn; }
    // The global model, or null in the China edition.
    [[nodiscard]] AccountViewModel *intl() const { return m_intl; }
    // The China model, or null in the global edition.
    [[nodiscard]] CnAccountViewModel *cn() const { return m_cn; }
    // Either edition's model, for what both share.
    [[nodiscard]] AccountModel &model() const;

    // Starts following the identity state; any number of calls, one follower.
    void start() const;
    // China: marks the application bootstrapped and returns once the service has a session or one
    // anonymous attempt ended. Global: returns at once (the shell starts the anonymous session).
    QCoro::Task<> bootstrap() const;
    [[nodiscard]] bool hasSession() const;
    [[nodiscard]] bool isAnonymous() const;

private:
    AccountViewModel *m_intl = nullptr;
    CnAccountViewModel *m_cn = nullptr;
};

} // namespace lexo
