/*
 * Pins down how auth states compare and which of them carry a user. Equality looks at the kind as
 * well as the payload, and text counts as equal when it is canonically the same in Unicode.
 */
#include "LexoServices/identity/LexoAuthState.h"

#include <QList>

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(LexoAuthState, EqualityComparesCaseAndPayloadsCanonically)
{
    using S = LexoAuthState;
    // Both spell the same name, but the first uses one code point for the accented letter and the
    // second an e followed by a combining accent. A plain QString comparison would call them
    // different.
    const QString composed = QString::fromUtf8("Jos\u00e9");
    const QString decomposed = QString::fromUtf8("Jose\u0301");
    struct Case {
        const char *name;
        S a;
        S b;
        bool equal;
    };
    const QList<Case> cases {
        { "absent vs empty email", S::signedIn("u", std::nullopt), S::signedIn("u", QString("")), false },
        { "anonymous vs signedIn same uid", S::anonymous("u"), S::signedIn("u"), false },
        { "unknown vs signedOut", S::unknown(), S::signedOut(), false },
        { "canonically equal names", S::signedIn("u", {}, composed), S::signedIn("u", {}, decomposed), true },
        { "same anonymous", S::anonymous("u"), S::anonymous("u"), true },
        { "different uid", S::anonymous("u"), S::anonymous("v"), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
    }
}

TEST(LexoAuthState, OnlyAnonymousAndSignedInCarryAUser)
{
    EXPECT_FALSE(LexoAuthState::unknown().hasUser());
    EXPECT_FALSE(LexoAuthState::signedOut().hasUser());
    EXPECT_EQ(LexoAuthState::signedOut().uid(), std::nullopt);
    EXPECT_TRUE(LexoAuthState::anonymous("a").hasUser());
    EXPECT_EQ(LexoAuthState::signedIn("s").uid(), QString("s"));
}

} // namespace
} // namespace lexo
