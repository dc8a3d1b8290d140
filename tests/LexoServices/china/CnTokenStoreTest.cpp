/*
 * Checks how a China token set is kept, judged and turned into an auth state. The store writes the
 * whole set as one JSON item under a single keychain key, and the fixture's in-memory keychain
 * lets tests plant raw items, count writes and removals, and simulate an outage. The remaining
 * tests cover expiry, state derivation, phone masking and claim decoding without a store, and the
 * last one repeats the save, load and clear cycle against a real secret service.
 */
#include "LexoServices/china/CnAuthService.h"
#include "LexoServices/china/CnJwtPayload.h"
#include "LexoServices/china/CnKeychainTokenStore.h"

#include "LexoPlatform/devices/KeychainSecretStore.h"

#include "support/Await.h"
#include "support/FakeJwt.h"
#include "support/InMemorySecretStore.h"
#include "support/KeyringSession.h"
#include "support/LogCapture.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

namespace lexo {
namespace {

const QString kKey = QString::fromLatin1(CnKeychainTokenStore::account);

class CnKeychainTokenStoreTest : public ::testing::Test {
protected:
    test::LogCapture log;
    // Declared ahead of store, which is constructed from it; tests change this object directly to
    // alter what the store finds.
    test::InMemorySecretStore keychain;
    CnKeychainTokenStore store { keychain };
};

TEST_F(CnKeychainTokenStoreTest, SavesOneSetAndReadsItBack)
{
    EXPECT_EQ(test::await(store.load()), std::nullopt);
    // Clearing when nothing is stored is not an error and must leave the log empty.
    test::await(store.clear());
    EXPECT_TRUE(log.entries("lexo.auth").isEmpty());
    // Drops whatever the clear above counted, so the later check on removals sees only the two
    // saves.
    keychain.removals = 0;

    const CnTokenSet anonymous { "access-1", "refresh-1", 1740000000.5, std::nullopt };
    test::await(store.save(anonymous));
    // A set without a phone number omits that key instead of writing null. QJsonObject returns its
    // keys sorted, hence the alphabetical list.
    EXPECT_EQ(QJsonDocument::fromJson(keychain.items.value(kKey)).object().keys(),
        (QStringList { "accessExpiresAt", "accessToken", "refreshToken" }));
    EXPECT_EQ(test::await(store.load()), anonymous);

    const CnTokenSet signedIn { "access-2", "refresh-2", 1740003600, QString("13812345678") };
    test::await(store.save(signedIn));
    EXPECT_EQ(keychain.items.size(), 1);
    EXPECT_EQ(keychain.removals, 0) << "a save replaces; it never deletes first";
    EXPECT_EQ(test::await(store.load()), signedIn);

    // Unknown keys such as "extra" are ignored, and a missing phoneNumber loads as none.
    keychain.items.insert(kKey, R"({"accessToken":"a","refreshToken":"r","accessExpiresAt":5,"extra":true})");
    EXPECT_EQ(test::await(store.load()), (CnTokenSet { "a", "r", 5, std::nullopt }));
}

TEST_F(CnKeychainTokenStoreTest, ACorruptItemIsDeletedOnLoad)
{
    // Three ways to be corrupt: not JSON, a required expiry missing, and a token of the wrong
    // type.
    for (const QByteArray &corrupt : { QByteArray("not json"), QByteArray(R"({"accessToken":"a","refreshToken":"r"})"),
             QByteArray(R"({"accessToken":1,"refreshToken":"r","accessExpiresAt":5})") }) {
        SCOPED_TRACE(corrupt.toStdString());
        keychain.items.insert(kKey, corrupt);
        log.clear();
        EXPECT_EQ(test::await(store.load()), std::nullopt);
        EXPECT_FALSE(keychain.items.contains(kKey));
        EXPECT_EQ(log.count("CN keychain payload corrupt · clearing · ", "lexo.auth"), 1);
        // The first load removed the item, so this one finds nothing and adds no second log entry.
        EXPECT_EQ(test::await(store.load()), std::nullopt);
        EXPECT_EQ(log.entries("lexo.auth").size(), 1);
    }
}

// An unreadable item differs from a corrupt one: it may hold a valid session, so a failed load
// must not lead to its loss. Save and clear log their failure and return without throwing.
TEST_F(CnKeychainTokenStoreTest, AnItemThatCouldNotBeReadIsNeitherReplacedNorDeleted)
{
    const QByteArray unseen = R"({"accessToken":"a","refreshToken":"r","accessExpiresAt":5,"phoneNumber":"138"})";
    keychain.items.insert(kKey, unseen);
    keychain.unavailable = true;
    EXPECT_EQ(test::await(store.load()), std::nullopt);
    EXPECT_TRUE(log.contains("CN keychain load failed · OSStatus=7", "lexo.auth"));

    test::await(store.save(CnTokenSet { "new", "new", 9, std::nullopt }));
    test::await(store.clear());
    EXPECT_TRUE(log.contains("CN keychain save failed · OSStatus=7", "lexo.auth"));
    EXPECT_TRUE(log.contains("CN keychain clear failed · OSStatus=7", "lexo.auth"));
    keychain.unavailable = false;
    EXPECT_EQ(keychain.items.value(kKey), unseen);
    // Neither counter moved, so the item was not rewritten with equal content or removed and put
    // back.
    EXPECT_EQ(keychain.writes + keychain.removals, 0);

    // Readable again: the store works as usual.
    test::await(store.clear());
    EXPECT_FALSE(keychain.items.contains(kKey));
}

TEST(CnTokenSet, AccessIsValidUntilTheLeewayBeforeExpiry)
{
    const CnTokenSet set { "a", "r", 1000, std::nullopt };
    // The bound is exclusive: 940 + 60 reaches the expiry of 1000 and is invalid, while 939.999 +
    // 60 falls just short and is valid.
    EXPECT_FALSE(set.isAccessValid(940, 60));
    EXPECT_TRUE(set.isAccessValid(939.999, 60));
    // An expiry that is not a number counts as expired.
    EXPECT_FALSE(CnTokenSet({ "a", "r", std::nan(""), std::nullopt }).isAccessValid(0, 60));
}

TEST(CnAuthState, DerivedFromTheTokenClaimsOrThePhoneNumber)
{
    const auto token = [](const QJsonObject &claims) { return test::fakeJwt(claims); };
    using S = LexoAuthState;
    struct Case {
        const char *name;
        CnTokenSet set;
        S state;
    };
    // Claims come first: a decodable sub becomes the user id, and a provider of exactly
    // "anonymous", in lower case, makes the state anonymous. Without usable claims the full phone
    // number serves as the id, with the masked form for display. With neither, the state is signed
    // out.
    const QList<Case> cases {
        { "anonymous provider", { token({ { "sub", "u-1" }, { "sign_in_provider", "anonymous" } }), "r", 0, {} },
            S::anonymous("u-1") },
        { "other provider", { token({ { "sub", "u-1" }, { "sign_in_provider", "Anonymous" } }), "r", 0, {} },
            S::signedIn("u-1") },
        { "no provider, phone", { token({ { "sub", "u-2" } }), "r", 0, QString("13812345678") },
            S::signedIn("u-2", std::nullopt, QString("138****5678")) },
        { "undecodable middle, phone", { "h.%%%.s", "r", 0, QString("13812345678") },
            S::signedIn("13812345678", std::nullopt, QString("138****5678")) },
        { "short phone shown whole", { "x", "r", 0, QString("1234567") },
            S::signedIn("1234567", std::nullopt, QString("1234567")) },
        { "nothing to go by", { "x", "r", 0, {} }, S::signedOut() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CnAuthService::deriveState(c.set), c.state);
    }
}

// Keeps the first three and last four characters around four asterisks, but only from eight
// characters up. Seven or fewer come back unchanged, since the two kept ends would already cover
// them.
TEST(CnAuthState, PhoneMaskCountsUserPerceivedCharacters)
{
    EXPECT_EQ(CnAuthService::maskPhoneNumber("1234567"), "1234567");
    EXPECT_EQ(CnAuthService::maskPhoneNumber("12345678"), "123****5678");
    EXPECT_EQ(CnAuthService::maskPhoneNumber(""), "");
    const QString flag = QString::fromUtf8("\U0001F1E8\U0001F1F3"); // one character, four UTF-16 units
    // The flag and seven digits make eight characters, so the flag, 2 and 3 survive in front.
    // Counting UTF-16 units would cut the flag apart.
    EXPECT_EQ(CnAuthService::maskPhoneNumber(flag + "2345678"), flag + "23****5678");
}

TEST(CnJwtPayload, ClaimsOfTheWrongTypeGiveNone)
{
    // A sub of the wrong type rejects the whole payload, whereas a null one below is treated as
    // absent and still yields claims.
    EXPECT_EQ(CnJwtPayload::decodeClaims(test::fakeJwt({ { "sub", 5 } })), std::nullopt);
    EXPECT_EQ(CnJwtPayload::decodeClaims(test::fakeJwt({ { "sub", QJsonValue() }, { "exp", 1 } })),
        (CnJwtPayload::Claims { std::nullopt, std::nullopt }));
    EXPECT_EQ(CnJwtPayload::decodeClaims("a..b"), std::nullopt);
}

TEST(CnKeychainTokenStoreIntegration, StoresReloadsAndClearsInARealSecretService)
{
    LEXO_RUN_IN_KEYRING_SESSION();
    KeychainSecretStore keychain(QString::fromLatin1(CnKeychainTokenStore::service));
    const CnTokenSet set { "access-1", "refresh-1", 1740000000, QString("13812345678") };
    {
        // The inner scope destroys the first store, so the second can learn the set only through
        // the keychain, as after a restart.
        CnKeychainTokenStore store(keychain);
        EXPECT_EQ(test::await(store.load()), std::nullopt);
        test::await(store.save(set));
    }
    CnKeychainTokenStore relaunched(keychain);
    EXPECT_EQ(test::await(relaunched.load()), set);
    test::await(relaunched.clear());
    EXPECT_EQ(test::await(relaunched.load()), std::nullopt);
}

} // namespace
} // namespace lexo
