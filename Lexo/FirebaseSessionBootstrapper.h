#pragma once

#include "LexoFeatures/Shell/SessionBootstrapping.h"

namespace lexo {

class FirebaseAuthService;

// The global edition's launch bootstrap: the identity service's stored user, else an anonymous one.
class FirebaseSessionBootstrapper final : public SessionBootstrapping {
public:
    explicit FirebaseSessionBootstrapper(FirebaseAuthService &auth);
    QCoro::Task<> bootstrap() override;

private:
    FirebaseAuthService &m_auth;
};

} // namespace lexo
