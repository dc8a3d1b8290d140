#include "AiConsentGate.h"

#include "LexoPlatform/UserDefaults.h"
#include "domain/DomainError.h"

namespace lexo {

void AiConsentGate::require(const UserDefaults &defaults)
{
    if (!defaults.boolValue(QStringLiteral("lexo.consent.ai.v1")))
        throw DomainError::aiConsentRequired();
}

}  // namespace lexo
