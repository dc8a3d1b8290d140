/*
 * Adapts the auth service to the launch's bootstrap role by returning the service's own task.
 */
#include "Lexo/FirebaseSessionBootstrapper.h"

#include "LexoServices/identity/FirebaseAuthService.h"

namespace lexo {

FirebaseSessionBootstrapper::FirebaseSessionBootstrapper(FirebaseAuthService &auth)
    : m_auth(auth)
{
}

QCoro::Task<> FirebaseSessionBootstrapper::bootstrap()
{
    return m_auth.bootstrap();
}

} // namespace lexo
