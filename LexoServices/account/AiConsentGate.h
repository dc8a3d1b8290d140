#pragma once

namespace lexo {

class UserDefaults;

// The check that AI-backed requests run first: the user must have granted AI data use.
namespace AiConsentGate {

// Throws DomainError::aiConsentRequired() unless "lexo.consent.ai.v1" reads true (missing reads false).
void require(const UserDefaults &defaults);

} // namespace AiConsentGate

} // namespace lexo
