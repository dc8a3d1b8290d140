/*
 * Checks that the consent gate throws a domain error of the right kind and code until the stored
 * setting is true.
 */
#include "LexoServices/account/AiConsentGate.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/errors/DomainError.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(AiConsentGate, ThrowsUntilConsentIsGranted)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    const QString key = QStringLiteral("lexo.consent.ai.v1");

    // The missing value has to come first, because later rounds leave theirs in the settings. The
    // text "false" must be refused like the boolean.
    const QList<std::optional<QVariant>> refused = { std::nullopt, false, QStringLiteral("false") };
    for (const auto &stored : refused) {
        if (stored)
            defaults.setValue(key, *stored);
        try {
            AiConsentGate::require(defaults);
            // Records the failure without throwing, so the remaining values are still tried.
            ADD_FAILURE() << "consent gate passed without consent";
        } catch (const DomainError &error) {
            EXPECT_EQ(error.kind(), DomainError::Kind::aiConsentRequired);
            EXPECT_EQ(error.code(), u"domain.ai_consent_required");
        }
    }
    defaults.setValue(key, true);
    EXPECT_NO_THROW(AiConsentGate::require(defaults));
}

} // namespace
} // namespace lexo
