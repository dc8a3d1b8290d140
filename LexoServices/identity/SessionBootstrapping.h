#pragma once

#include <QCoro/QCoroTask>

namespace lexo {

// Ensuring an identity session at launch: the global edition reuses the stored user or signs in
// anonymously. Throws the identity service's AuthError.
class SessionBootstrapping {
public:
    virtual ~SessionBootstrapping() = default;
    virtual QCoro::Task<> bootstrap() = 0;
};

} // namespace lexo
