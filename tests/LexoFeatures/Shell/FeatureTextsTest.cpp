#include "LexoDesignSystem/tokens/LexoTexts.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// A feature's bundle holds only its own keys, so the one lookup finds each of them there; the keys
// several screens share live once, in the common table.
TEST(FeatureTexts, EachBundleHoldsOnlyItsOwnKeysAndEveryKeyResolves)
{
    for (const char *feature :
        { "capture", "groups", "library", "sharing", "wordDetail", "accounts", "signIn", "iosUi", "shell" }) {
        const QString name = QString::fromLatin1(feature);
        QFile file(QStringLiteral(":/lexo/features/%1/l10n/zh-Hans.lproj/Localizable.json").arg(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << feature;
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        ASSERT_FALSE(table.isEmpty()) << feature;
        for (auto it = table.begin(); it != table.end(); ++it) {
            EXPECT_TRUE(it.key().startsWith(name + u'.')) << it.key().toStdString();
            EXPECT_EQ(LexoTexts::string(it.key()), it.value().toString()) << it.key().toStdString();
        }
    }
    EXPECT_EQ(LexoTexts::string(QStringLiteral("common.freqInfoTitle")), QStringLiteral("词频等级"));
    // Arguments go in one pass: a "%2" inside one stays as typed.
    const LexoTexts texts;
    EXPECT_EQ(texts.format(QStringLiteral("library.batchMovedDone"), { QStringLiteral("3"), QStringLiteral("%1 组") }),
        QStringLiteral("已将 3 个词移到「%1 组」"));
}

} // namespace
} // namespace lexo
