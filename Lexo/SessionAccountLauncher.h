#pragma once

#include "LexoFeatures/Shell/AccountLaunching.h"

namespace lexo {

class CnAuthService;

// The window launch's account step until the account models take it over: the China edition ensures
// a session (stored tokens, else an anonymous pair) once onboarding is complete; the global edition's
// launch task signs in by itself.
class SessionAccountLauncher final : public AccountLaunching {
public:
    explicit SessionAccountLauncher(CnAuthService *cnAuth);
    void start() override { }
    QCoro::Task<> bootstrap() override;

private:
    CnAuthService *m_cnAuth;
};

} // namespace lexo
