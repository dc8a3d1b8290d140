#pragma once

#include "domain/errors/RecoveryAction.h"

#include <QStringView>

namespace lexo {

// One line of a family's fixed texts, indexed by the family's Kind. Used by the family .cpp files;
// SyncError and DomainError take LexoError's default recovery rule and leave recoveryAction out.
struct ErrorRow {
    QStringView code;
    QStringView userMessage;
    QStringView hint;
    bool isRetryable;
    RecoveryAction recoveryAction = RecoveryAction::none;
};

} // namespace lexo
