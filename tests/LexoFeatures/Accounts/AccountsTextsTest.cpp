/*
 * Checks the wording of the resend countdown and the digit filter applied to typed numbers and
 * codes. Both are reached through static calls, so no QML and no fixture are needed.
 */
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Accounts/DigitField.h"
#include "domain/text/L10n.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(AccountsTextsTest, ResendCountdownNamesTheSeconds)
{
    const QString key = QStringLiteral("accounts.resendCountdown");
    EXPECT_EQ(LexoTexts::formatted(key, { QStringLiteral("17") }), "17 秒后可重发");
    // Chinese is the fall-back
    EXPECT_EQ(
        L10n::format(key, LexoTexts::bundleFor(key), QStringLiteral("en"), { QStringLiteral("42") }), "42 秒后可重发");
}

TEST(DigitFieldTest, KeepsDecimalDigitsFoldedToAsciiUpToTheFieldLength)
{
    // The length limits the digits kept, not the characters typed: "12a 345 678" holds eight
    // digits and is cut after the sixth, giving "123456".
    const struct {
        QString typed;
        qsizetype length;
        QString kept;
    } cases[] = {
        { "12a 345 678", 6, "123456" },
        { "１５９", 11, "159" },
        { QString::fromUtf16(u"\u0663\u0664\u096B"), 6, "345" }, // Arabic-Indic and Devanagari digits
        { "½²Ⅻ7", 6, "7" }, // numeric but not decimal digits
        { "+86 159-0000-1111", 11, "86159000011" },
        { "", 6, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(DigitField::filtered(c.typed, c.length), c.kept);
    }
    EXPECT_TRUE(DigitField::isAllDigits(u"１２３"));
    // Empty text passes, so a caller that needs at least one digit has to check the length as
    // well.
    EXPECT_TRUE(DigitField::isAllDigits(u""));
    EXPECT_FALSE(DigitField::isAllDigits(u"12 3"));
    EXPECT_FALSE(DigitField::isAllDigits(u"12²"));
}

} // namespace
} // namespace lexo
