#include "LexoDesignSystem/tokens/LexoTexts.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(LexoTexts, SharedKeysComeFromTheOneCommonTable)
{
    // The product calls a group a word library (词库) on every screen.
    EXPECT_EQ(LexoTexts::string(QStringLiteral("common.createGroup")), QStringLiteral("新建词库"));
    EXPECT_EQ(LexoTexts::string(QStringLiteral("common.noGroupTitle")), QStringLiteral("还没有词库"));
    EXPECT_EQ(LexoTexts::string(QStringLiteral("common.cancel")), QStringLiteral("取消"));
}

TEST(LexoTexts, AKeyWithoutATableIsShownAsItIs)
{
    EXPECT_EQ(LexoTexts::string(QStringLiteral("common.noSuchKey")), QStringLiteral("common.noSuchKey"));
    EXPECT_EQ(LexoTexts::string(QStringLiteral("nofeature.title")), QStringLiteral("nofeature.title"));
    EXPECT_EQ(LexoTexts::string(QStringLiteral("plain")), QStringLiteral("plain"));
}

// Each spaced separator dot is held to both neighbours; anything else stays as it is.
TEST(LexoTexts, SeparatorsAreKeptWithTheWordsOnBothSides)
{
    const struct {
        QString text;
        QString kept;
    } cases[] = {
        { QStringLiteral("生成翻译 · 数据不出境"), QStringLiteral("生成翻译\u00A0·\u00A0数据不出境") },
        { QStringLiteral("a · b · c"), QStringLiteral("a\u00A0·\u00A0b\u00A0·\u00A0c") },
        { QStringLiteral("a·b"), QStringLiteral("a·b") },
        { QStringLiteral("没有分隔"), QStringLiteral("没有分隔") },
        { QString(), QString() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LexoTexts::separatorsKept(c.text), c.kept) << c.text.toStdString();
}

} // namespace
} // namespace lexo
