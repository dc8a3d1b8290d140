/*
 * Throws aiConsentRequired unless the stored consent setting reads true, so callers run it before
 * the work that needs consent.
 */
#include "AiConsentGate.h"

#include "LexoPlatform/UserDefaults.h"
#include "domain/DomainError.h"
#include "domain/LexoSettingsKeys.h"

namespace lexo {

void AiConsentGate::require(const UserDefaults &defaults)
{
    if (!defaults.boolValue(LexoSettingsKeys::aiConsent))
        throw DomainError::aiConsentRequired();
}

}  // namespace lexo
