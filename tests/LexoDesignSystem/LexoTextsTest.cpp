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

} // namespace
} // namespace lexo
