/*
 * Checks that the identity configuration is read from JSON whole or not at all, and that the
 * payload of a JWT is decoded only from a well-formed token. The configuration tests start from
 * one complete object and change a single value, so a refusal can be traced to that value. Both
 * parsers report bad input through an empty result.
 */
#include "LexoPlatform/IdentityConfig.h"
#include "LexoPlatform/JwtPayload.h"

#include "support/FakeJwt.h"

#include <QFile>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// The two base URLs differ on purpose: one lacks the final slash and one has it. The client secret
// is left out because it is optional.
QJsonObject completeConfig()
{
    return { { "identityToolkitUrl", "https://identitytoolkit.example.test/v1" },
        { "secureTokenUrl", "https://securetoken.example.test/v1/" }, { "apiKey", "key-1" },
        { "googleClientId", "client-1" }, { "googleAuthUrl", "https://accounts.example.test/o/oauth2/v2/auth" },
        { "googleTokenUrl", "https://oauth2.example.test/token" } };
}

TEST(IdentityConfig, ReadsEveryValueAndEndsBaseUrlsWithASlash)
{
    QJsonObject object = completeConfig();
    object.insert("googleClientSecret", "secret-1");
    const auto config = IdentityConfig::fromJson(object);
    ASSERT_TRUE(config);
    // Resolving a relative path against a base without the final slash would drop its last
    // segment, here v1.
    EXPECT_EQ(config->identityToolkitUrl, QUrl("https://identitytoolkit.example.test/v1/"));
    EXPECT_EQ(config->secureTokenUrl, QUrl("https://securetoken.example.test/v1/"));
    EXPECT_EQ(config->apiKey, "key-1");
    EXPECT_EQ(config->googleClientSecret, QString("secret-1"));
    EXPECT_FALSE(IdentityConfig::fromJson(completeConfig())->googleClientSecret);
}

TEST(IdentityConfig, RefusesMissingOrUnusableValues)
{
    for (const auto &[key, value] :
        std::vector<std::pair<QString, QJsonValue>> { { "apiKey", QJsonValue() }, { "apiKey", "" },
            { "googleClientId", 5 }, { "identityToolkitUrl", "/relative/v1/" }, { "googleTokenUrl", "not a url" } }) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject object = completeConfig();
        // A null value in the table means that the key is removed. The others, such as "" or 5,
        // replace the good value.
        if (value.isNull())
            object.remove(key);
        else
            object.insert(key, value);
        EXPECT_FALSE(IdentityConfig::fromJson(object));
    }
}

TEST(IdentityConfig, TheShippedFileIsComplete)
{
    const QString path = QStringLiteral(LEXO_TEST_SOURCE_DIR "/Lexo/resources/identity/IdentityConfig.json");
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(IdentityConfig::fromFile(path));
}

TEST(JwtPayload, DecodesOnlyThreePartTokensWithAnObjectInTheMiddle)
{
    const QString good = test::fakeJwt({ { "sub", "u-1" } });
    EXPECT_EQ(JwtPayload::decode(good), (QJsonObject { { "sub", "u-1" } }));

    // {"sub":"ab"} is 12 bytes: 16 base64 characters, no padding; {"s":1} is 7 bytes: 10 characters
    // without padding, so two "=" must be added before decoding.
    const QString padded = QStringLiteral("h.")
        + QString::fromLatin1(
            QByteArray(R"({"s":1})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QStringLiteral(".s");
    EXPECT_EQ(JwtPayload::decode(padded), (QJsonObject { { "s", 1 } }));
    // Empty parts are skipped before counting: the extra dots add three empty pieces, and the
    // three real ones remain.
    EXPECT_EQ(
        JwtPayload::decode(QStringLiteral("..") + good + QStringLiteral(".")), (QJsonObject { { "sub", "u-1" } }));

    // In turn: two parts once the empty one is skipped, four parts, two parts, a character outside
    // the base64url alphabet, and valid JSON that is an array.
    for (const QString &bad : { QStringLiteral("a..c"), QStringLiteral("a.b.c.d"), QStringLiteral("a.e30"),
             QStringLiteral("a.e3*0.c"), QStringLiteral("a.WzFd.c") /* [1] */ }) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(JwtPayload::decode(bad));
    }
}

} // namespace
} // namespace lexo
