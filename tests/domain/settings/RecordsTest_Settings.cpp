/*
 * Tests how favorite groups, user settings and card tag preferences are read from JSON and written
 * back. The records start from shared fixtures, which editedJson() changes at one path, so each
 * case differs from a valid record in a known place. FavoriteGroup and UserSettings are strict: a
 * wrong or missing required field fails the whole decode with a kind, a message and a path.
 * CardTagPrefsByType::decode() is lenient instead and turns text it can't use into the empty
 * value.
 */
#include "domain/library/FavoriteGroup.h"
#include "domain/settings/UserSettings.h"
#include "domain/word/CardTagPrefsByType.h"

#include "domain/json/JsonTestSupport.h"
#include "domain/json/RecordFixtures.h"

namespace lexo {
namespace {

using namespace test::fixtures;

using RecordsSettingsKind = JsonDecodingError::Kind;
using test::editedJson;
using test::expectJsonFailures;

TEST(FavoriteGroup, CountAndFieldRules)
{
    const auto bare = fromJsonData<FavoriteGroup>(favoriteJson());
    EXPECT_EQ(bare.sortOrder, 2.0);
    // With no "_count" in the record the count stays unset, which is kept apart from a count of
    // zero.
    EXPECT_EQ(bare.count, std::nullopt);
    EXPECT_EQ(bare.createdAt, QStringLiteral("any text"));
    // The count is read from "_count" only. The same object under the plain name "count" is an
    // unknown key and is ignored, so the field stays unset.
    EXPECT_EQ(
        fromJsonData<FavoriteGroup>(editedJson(favoriteJson(), "count", QJsonObject { { "favoriteWords", 3 } })).count,
        std::nullopt);
    // An explicit null reads the same as a missing key.
    EXPECT_EQ(fromJsonData<FavoriteGroup>(editedJson(favoriteJson(), "_count", QJsonValue::Null)).count, std::nullopt);

    const auto counted
        = fromJsonData<FavoriteGroup>(editedJson(favoriteJson(), "_count", QJsonObject { { "favoriteWords", 3 } }));
    EXPECT_EQ(counted.count, FavoriteGroup::Count { 3.0 });
    // Writing uses the underscored name as well, so a record that was read can be sent back and
    // read again without losing its count.
    EXPECT_EQ(counted.toJson().value("_count"), (QJsonObject { { "favoriteWords", 3 } }));
    EXPECT_EQ(fromJsonData<FavoriteGroup>(toJsonData(counted)), counted);

    // Each row gives the edited record, the error kind, the message and the path of the failing
    // field. Calling editedJson() without a value removes the key, which is how the missing key
    // cases are built. "_count" may be absent or null, but once it is an object it must hold
    // "favoriteWords", and the path then names the inner field.
    expectJsonFailures<FavoriteGroup>({
        { editedJson(favoriteJson(), "_count", QJsonObject()), RecordsSettingsKind::keyNotFound,
            R"(Missing required key "favoriteWords")", "_count.favoriteWords" },
        { editedJson(favoriteJson(), "_count", 3), RecordsSettingsKind::typeMismatch,
            "Expected an object but found a number", "_count" },
        { editedJson(favoriteJson(), "category"), RecordsSettingsKind::keyNotFound,
            R"(Missing required key "category")", "category" },
        { editedJson(favoriteJson(), "isFolder"), RecordsSettingsKind::keyNotFound,
            R"(Missing required key "isFolder")", "isFolder" },
        { editedJson(favoriteJson(), "sortOrder", "2"), RecordsSettingsKind::typeMismatch,
            "Expected Double but found a string", "sortOrder" },
        { editedJson(favoriteJson(), "isPublic", 0), RecordsSettingsKind::typeMismatch,
            "Expected Bool but found a number", "isPublic" },
    });
}

TEST(UserSettings, DecodesSectionsAndIgnoresUnknownKeys)
{
    const auto settings = fromJsonData<UserSettings>(settingsJson());
    EXPECT_EQ(settings.audio.speechRate, 1.0);
    // A target with a fraction survives, so the daily targets must stay floating point: an integer
    // field would lose the .5.
    EXPECT_EQ(settings.learning.dailyReviewWordsTarget, 40.5);
    EXPECT_EQ(settings.learning.chatBilingualLevel, std::nullopt);
    EXPECT_EQ(settings.profile.toJson(), (QJsonObject { { "nativeLanguage", "zh" } }));
    const QJsonObject learning = settings.learning.toJson();
    // Unset optional fields are left out of the written object rather than written as null. The
    // three checks are joined with "or", so one stray key is enough to fail.
    EXPECT_FALSE(learning.contains("chatBilingualLevel") || learning.contains("cardTagPrefsByType")
        || learning.contains("defaultLibraryId"));
    // The plain list is different: it is written even when it has no entries.
    EXPECT_EQ(learning.value("cardTagPrefs"), QJsonArray());
    EXPECT_EQ(fromJsonData<UserSettings>(toJsonData(settings)), settings);

    // The inner edit sets the chat level and the outer one adds the preferences to that result, so
    // both optional fields are present in one record.
    const auto full = fromJsonData<UserSettings>(
        editedJson(editedJson(settingsJson(), "learning.chatBilingualLevel", "off"), "learning.cardTagPrefsByType",
            QJsonObject { { "phrase", QJsonArray() }, { "sentence", QJsonArray() },
                { "word", QJsonArray { QJsonObject { { "key", "cet4" }, { "enabled", true } } } } }));
    EXPECT_EQ(full.learning.chatBilingualLevel, ChatBilingualLevel::off);
    // CardTagPref is initialized as enabled first, then key, the reverse of the order in the JSON
    // above. JSON fields are matched by name, so their order there doesn't matter.
    EXPECT_EQ(full.learning.cardTagPrefsByType->word, (QList<CardTagPref> { { true, QStringLiteral("cet4") } }));
    EXPECT_EQ(fromJsonData<UserSettings>(toJsonData(full)), full);
    EXPECT_EQ(fromJsonData<UserSettings>(editedJson(settingsJson(), "learning.defaultLibraryId", QJsonValue::Null))
                  .learning.defaultLibraryId,
        std::nullopt);
}

TEST(UserSettings, FailuresFailTheWholeRecord)
{
    // An optional field may be absent, but a present value of the wrong type or spelling is still
    // an error and is not treated as unset. Raw values match by exact case, so "OFF" fails where
    // "off" decodes. Paths join nested names with dots and give list positions in brackets: an
    // entry without "enabled" in the first place of the list is reported at
    // "learning.cardTagPrefs[0].enabled".
    expectJsonFailures<UserSettings>({
        { editedJson(settingsJson(), "learning"), RecordsSettingsKind::keyNotFound,
            R"(Missing required key "learning")", "learning" },
        { editedJson(settingsJson(), "profile"), RecordsSettingsKind::keyNotFound, R"(Missing required key "profile")",
            "profile" },
        { editedJson(settingsJson(), "learning.dailyNewWordsTarget"), RecordsSettingsKind::keyNotFound,
            R"(Missing required key "dailyNewWordsTarget")", "learning.dailyNewWordsTarget" },
        { editedJson(settingsJson(), "learning.chatBilingualLevel", "OFF"), RecordsSettingsKind::dataCorrupted,
            "Unknown ChatBilingualLevel raw value: OFF", "learning.chatBilingualLevel" },
        { editedJson(settingsJson(), "learning.chatBilingualLevel", "medium"), RecordsSettingsKind::dataCorrupted,
            "Unknown ChatBilingualLevel raw value: medium", "learning.chatBilingualLevel" },
        { editedJson(settingsJson(), "learning.defaultLibraryId", 42), RecordsSettingsKind::typeMismatch,
            "Expected String but found a number", "learning.defaultLibraryId" },
        { editedJson(settingsJson(), "audio.speechRate", "1"), RecordsSettingsKind::typeMismatch,
            "Expected Double but found a string", "audio.speechRate" },
        { editedJson(settingsJson(), "learning.cardTagPrefs", QJsonArray { QJsonObject { { "key", "a" } } }),
            RecordsSettingsKind::keyNotFound, R"(Missing required key "enabled")", "learning.cardTagPrefs[0].enabled" },
    });
    // The direct conversion returns an optional, so an unknown raw value gives nullopt here; it
    // becomes a dataCorrupted error only when a record is decoded.
    EXPECT_EQ(fromRawValue<ChatBilingualLevel>(u"off"), ChatBilingualLevel::off);
    EXPECT_EQ(fromRawValue<ChatBilingualLevel>(u""), std::nullopt);
}

TEST(CardTagPrefsByType, DecodeNeverFails)
{
    const CardTagPref a { true, QStringLiteral("a") };
    const CardTagPref b { false, QStringLiteral("b") };
    // A bare array is the older form and goes through fromLegacy(); an object needs all three
    // lists. One incomplete entry discards the whole text, not just that entry: in the array with
    // a and b, the missing "enabled" of b loses a too. The extra key "x" does no harm. The
    // aggregate order is phrase, sentence, word, so { {}, { b }, { a } } puts b under sentence and
    // a under word.
    const struct {
        const char *json;
        CardTagPrefsByType expected;
    } cases[] = {
        { "", CardTagPrefsByType::empty() },
        { "{}", CardTagPrefsByType::empty() },
        { "[]", CardTagPrefsByType::empty() },
        { "not json", CardTagPrefsByType::empty() },
        { R"([{"enabled":true,"key":"a"},{"key":"b","enabled":false}])", CardTagPrefsByType::fromLegacy({ a, b }) },
        { R"({"word":[{"enabled":true,"key":"a"}]})", CardTagPrefsByType::empty() },
        { R"({"word":[],"phrase":[{"key":"a"}],"sentence":[]})", CardTagPrefsByType::empty() },
        { R"({"word":[{"enabled":true,"key":"a"}],"phrase":[],"sentence":[{"enabled":false,"key":"b"}],"x":1})",
            CardTagPrefsByType { {}, { b }, { a } } },
        { R"([{"enabled":true,"key":"a"},{"key":"b"}])", CardTagPrefsByType::empty() },
        { "3", CardTagPrefsByType::empty() },
    };
    for (const auto &c : cases) {
        // Names the input text in a failure message, since the rows share one assertion.
        SCOPED_TRACE(c.json);
        EXPECT_EQ(CardTagPrefsByType::decode(QString::fromUtf8(c.json)), c.expected);
    }
}

TEST(CardTagPrefsByType, StoredTextRoundTrips)
{
    // The empty value is still written as an object with three empty lists. Comparing parsed
    // objects keeps the test independent of key order and spacing in the stored text.
    EXPECT_EQ(test::jsonObject(CardTagPrefsByType::empty().jsonString().toUtf8().constData()),
        (QJsonObject { { "phrase", QJsonArray() }, { "sentence", QJsonArray() }, { "word", QJsonArray() } }));
    // One list has no entries, and one key is not ASCII, so the round trip also covers empty lists
    // and the text encoding.
    const CardTagPrefsByType value { { { true, QStringLiteral("p") } }, {},
        { { false, QStringLiteral("w1") }, { true, QStringLiteral("中文") } } };
    for (const CardTagPrefsByType &v : { CardTagPrefsByType::empty(), value })
        EXPECT_EQ(CardTagPrefsByType::decode(v.jsonString()), v);

    EXPECT_EQ(CardTagPref::encodeList({}), QStringLiteral("[]"));
    EXPECT_EQ(CardTagPref::decodeList(QString()), QList<CardTagPref> {});
    // decodeList() accepts only the array form. The object written for the three word types gives
    // an empty list, without an error and without picking one of its lists.
    EXPECT_EQ(CardTagPref::decodeList(value.jsonString()), QList<CardTagPref> {});
    EXPECT_EQ(CardTagPref::decodeList(CardTagPref::encodeList(value.word)), value.word);

    const CardTagPref on = CardTagPref::make(QStringLiteral("k"), true);
    const CardTagPref off = CardTagPref::make(QStringLiteral("k"), false);
    // Equality includes the enabled flag, but id() does not: switching a tag on or off changes the
    // value while it remains the same item.
    EXPECT_NE(on, off);
    EXPECT_EQ(on.id(), off.id());
}

} // namespace
} // namespace lexo
