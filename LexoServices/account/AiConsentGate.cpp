/*
 * Stops a caller by throwing when the stored consent flag is not true, and otherwise returns
 * without effect.
 */
#include "AiConsentGate.h"

#include "LexoPlatform/UserDefaults.h"
#include "domain/errors/DomainError.h"
#include "domain/settings/LexoSettingsKeys.h"

namespace lexo {

void AiConsentGate::require(const UserDefaults &defaults)
{
    if (!defaults.boolValue(LexoSettingsKeys::aiConsent))
        throw DomainError::aiConsentRequired();
}

} // namespace lexo
