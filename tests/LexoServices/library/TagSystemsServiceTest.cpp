/*
 * Tests TagSystemsService, which loads the tag catalogue and saves card-tag preferences for each
 * content type. A save writes the merged preferences to `defaults` at once and then pushes them to
 * the account through the settings sync. The tests therefore compare the stored text with the
 * PATCH bodies the server received, and check when a failed push is rolled back, kept or left
 * alone. Where saves overlap, the server holds its answers open so that the test decides their
 * order.
 */
#include "LexoServices/account/SettingsSyncFixture.h"

#include "LexoServices/library/TagSystemsService.h"

#include "domain/errors/NetworkError.h"
#include "domain/settings/LexoSettingsKeys.h"

namespace lexo {
namespace {

using TagSystemsServiceResponse = test::LoopbackServer::Response;
using TagSystemsServiceRequest = test::LoopbackServer::Request;

class TagSystemsTest : public test::SettingsSyncTest {
protected:
    TagSystemsService tags { defaults };

    // Before configure is called the service has neither client nor sync and works locally, as the
    // unconfigured test below shows.
    void SetUp() override { tags.configure(&client, &sync); }

    // Gives an empty string when the key is missing, so a missing value and an empty one look
    // alike here.
    [[nodiscard]] QString stored() const { return defaults.string(LexoSettingsKeys::cardTagPrefs).value_or(QString()); }
    // The card-tag preferences of a PATCH body.
    [[nodiscard]] static CardTagPrefsByType pushed(const TagSystemsServiceRequest &request)
    {
        return CardTagPrefsByType::fromJson(bodyOf(request).value("learning").toObject().value("cardTagPrefsByType"));
    }
    // An answer whose body waits until the test ends it, so saves can overlap for as long as needed.
    static TagSystemsServiceResponse held(int status)
    {
        // Starts as a stream with no content and has its status replaced afterwards. `hold` keeps
        // it open until release is called with its number.
        TagSystemsServiceResponse r = TagSystemsServiceResponse::stream({}, 0, "application/json");
        r.status = status;
        r.hold = true;
        return r;
    }
    // The status was fixed when the answer was created; this supplies the body and ends the
    // stream, which lets the waiting save finish.
    void release(int stream, const QByteArray &body)
    {
        server.write(body, stream);
        server.finish(stream);
    }
};

// Leaving out `appliesTo` gives std::nullopt, which is not the same value as an empty list; the
// test below checks both.
TagSystemResponse tagSystem(const char *key, std::optional<QList<QString>> appliesTo = std::nullopt)
{
    return { QString::fromLatin1(key), { { QStringLiteral("zh"), QStringLiteral("场景") } },
        QStringLiteral("membership"), 1, std::nullopt, std::move(appliesTo) };
}

CardTagPref pref(const char *key, bool enabled = true)
{
    return CardTagPref::make(QString::fromLatin1(key), enabled);
}

// A non-empty list decides by itself, even for `cefr`. Without one, or with an empty one, `cefr`
// applies to words alone and `scenario` to all three types.
TEST(TagSystemResponse, AppliesTo)
{
    const QList<QString> types = { "word", "phrase", "sentence" };
    struct Case {
        TagSystemResponse system;
        QList<QString> appliesTo; // the types it applies to
    };
    const QList<Case> cases = {
        { tagSystem("cefr", QList<QString> { "phrase", "sentence" }), { "phrase", "sentence" } },
        { tagSystem("scenario", QList<QString> { "Word" }), {} }, // exact match only
        { tagSystem("scenario"), { "word", "phrase", "sentence" } },
        { tagSystem("scenario", QList<QString> {}), { "word", "phrase", "sentence" } },
        { tagSystem("cefr"), { "word" } },
        { tagSystem("cefr", QList<QString> {}), { "word" } },
    };
    // Tries all three types against each system, so a type that applies when it should not is
    // caught as well.
    for (const Case &c : cases) {
        for (const QString &type : types)
            EXPECT_EQ(c.system.applies(type), c.appliesTo.contains(type))
                << c.system.key.toStdString() << " " << type.toStdString();
    }
}

// The list is compared as a whole, so a changed order fails just like a changed entry.
TEST_F(TagSystemsTest, LoadsTheCatalogueInServerOrder)
{
    const QList<TagSystemResponse> catalogue = { tagSystem("scenario"), tagSystem("cefr", QList<QString> { "word" }) };
    server.enqueue(TagSystemsServiceResponse::json(
        200, QJsonDocument(QJsonObject { { "success", true }, { "data", json::encode(catalogue) } }).toJson()));
    EXPECT_EQ(test::await(tags.loadTagSystems()), catalogue);
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().method, "GET");
    EXPECT_EQ(server.requests().first().path, "/api/vocabulary/tag-systems");

    // An entry with nothing but its key fails the whole load, rather than giving a partial
    // catalogue.
    server.enqueue(TagSystemsServiceResponse::json(200, R"({"success":true,"data":[{"key":"cefr"}]})"));
    const auto error = test::errorOf<NetworkError>([&] { test::await(tags.loadTagSystems()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::decodingFailed);
    EXPECT_TRUE(error->detail().startsWith(u"ApiEnvelope<Array<TagSystemResponse>>: "));
}

TEST_F(TagSystemsTest, UnconfiguredLoadsNothingAndSavesLocally)
{
    // Shares `defaults` with the fixture, which is why stored() sees what it saved, but is never
    // configured.
    TagSystemsService local(defaults);
    EXPECT_TRUE(test::await(local.loadTagSystems()).isEmpty());
    test::await(local.setPrefs({ pref("cefr") }, QStringLiteral("word")));
    EXPECT_EQ(CardTagPrefsByType::decode(stored()).word, QList<CardTagPref> { pref("cefr") });
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(TagSystemsTest, SavesOneTypeAndPushesTheWhole)
{
    server.setFallback(settingsResponse());
    test::await(tags.setPrefs({ pref("scenario"), pref("cefr", false) }, QStringLiteral("sentence")));
    // The lists are positional: phrase, sentence, word. The same order holds for the other values
    // built this way below.
    const CardTagPrefsByType sentence { {}, { pref("scenario"), pref("cefr", false) }, {} };
    EXPECT_EQ(CardTagPrefsByType::decode(stored()), sentence);
    // Compares the JSON itself, as decoding could hide a difference in the stored form.
    EXPECT_EQ(storedJson(LexoSettingsKeys::cardTagPrefs).toObject(), sentence.toJson());

    // Saving words must keep the sentence list stored before, because a push carries all types and
    // would otherwise clear it on the account.
    test::await(tags.setPrefs({ pref("ielts") }, QStringLiteral("word")));
    const CardTagPrefsByType both { {}, sentence.sentence, { pref("ielts") } };
    EXPECT_EQ(CardTagPrefsByType::decode(stored()), both);

    // Another type changes nothing but is stored and pushed all the same.
    test::await(tags.setPrefs({ pref("x") }, QStringLiteral("paragraph")));
    EXPECT_EQ(CardTagPrefsByType::decode(stored()), both);

    const QList<TagSystemsServiceRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].method, "PATCH");
    // The patch must carry this one setting and nothing more, so that a save cannot overwrite
    // other settings on the account.
    EXPECT_EQ(bodyOf(requests[0]).keys(), QStringList { "learning" });
    EXPECT_EQ(bodyOf(requests[0]).value("learning").toObject().keys(), QStringList { "cardTagPrefsByType" });
    EXPECT_EQ(pushed(requests[0]), sentence);
    EXPECT_EQ(pushed(requests[1]), both);
    EXPECT_EQ(pushed(requests[2]), both);
}

TEST_F(TagSystemsTest, FailedPushRestoresTheEarlierTextExactly)
{
    // A legacy flat list with its own spacing: the rollback must not re-encode it.
    const QString legacy = QStringLiteral(R"([ {"key": "场景", "enabled": true} ,{"enabled":false,"key":"cefr"}])");
    // The second round starts with no stored value. Its rollback leaves `{}` rather than removing
    // the key, hence the value_or below.
    const QList<std::optional<QString>> earlier = { legacy, std::nullopt };
    for (const std::optional<QString> &text : earlier) {
        if (text)
            defaults.setValue(LexoSettingsKeys::cardTagPrefs, *text);
        else
            defaults.removeValue(LexoSettingsKeys::cardTagPrefs);
        // A 400 is a refusal of the value itself, so the choice is undone. The 503 in the next
        // test is an outage and keeps it.
        server.enqueue(TagSystemsServiceResponse::json(400, R"({"error":"bad"})"));
        const auto error = test::errorOf<NetworkError>(
            [&] { test::await(tags.setPrefs({ pref("ielts") }, QStringLiteral("word"))); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->status(), 400);
        EXPECT_EQ(stored(), text.value_or(QStringLiteral("{}")));
        // Reads the value again through a reopened store, so the rollback must have reached the
        // storage and not just the object in use.
        EXPECT_EQ(temp.reopen()->value(LexoSettingsKeys::cardTagPrefs).toString(), text.value_or(QStringLiteral("{}")));
    }
    // The push carried the merged value: the old word list replaced, nothing else.
    EXPECT_EQ(pushed(server.requests().first()), (CardTagPrefsByType { {}, {}, { pref("ielts") } }));
}

// A push that fails for an outage keeps the choice: the settings sync sends it again by itself, and
// the account takes it once the outage ends.
TEST_F(TagSystemsTest, APushTheOutageFailedKeepsTheChoiceUntilTheAccountTakesIt)
{
    const QString original = CardTagPrefsByType { {}, {}, { pref("original") } }.jsonString();
    const CardTagPrefsByType chosen { {}, {}, { pref("ielts") } };
    defaults.setValue(LexoSettingsKeys::cardTagPrefs, original);
    // Set as the fallback and not queued once, so further attempts during the outage get the same
    // answer.
    server.setFallback(TagSystemsServiceResponse::json(503, R"({"error":"down"})"));
    const auto error
        = test::errorOf<NetworkError>([&] { test::await(tags.setPrefs({ pref("ielts") }, QStringLiteral("word"))); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), 503);
    // The caller gets the error, yet the new choice stays stored.
    EXPECT_EQ(stored(), chosen.jsonString());

    // Taken before the server recovers, so the wait below is for a new request and not one of the
    // failed ones.
    const int before = server.requestCount();
    server.setFallback(settingsResponse());
    // Moves the test clock to the next waiting sleeper, so the retry runs without a real delay.
    // The assertion fails if no retry was scheduled.
    ASSERT_TRUE(clock.advanceToNextSleeper());
    ASSERT_TRUE(server.waitForRequests(before + 1));
    EXPECT_EQ(pushed(server.requests().last()), chosen);
    EXPECT_EQ(stored(), chosen.jsonString());
}

// Each save merges into what is stored, so the second already contains the first. A rollback that
// simply wrote back the text from before its own save could wipe out the other save or bring back
// a refused one.
TEST_F(TagSystemsTest, OverlappingSavesNeverUndoEachOther)
{
    const QString original = CardTagPrefsByType { {}, {}, { pref("original") } }.jsonString();
    const QString both = CardTagPrefsByType { { pref("second") }, {}, { pref("first") } }.jsonString();
    const QByteArray ok = envelope(serverSettings());
    const QByteArray refused = R"({"error":"bad"})";

    struct Case {
        const char *name;
        bool firstFails;
        bool secondFails;
        bool secondAnswersFirst;
        QString expected;
    };
    // When the first fails but the second succeeds, both choices stay: the second push carried the
    // first one too, and the account accepted it. When both fail, the original must return
    // whichever answer comes first. When just the second fails, its phrase list goes and the first
    // choice remains.
    const QList<Case> cases = {
        { "first fails after second succeeded", true, false, true, both },
        { "first fails while second is pending, second succeeds", true, false, false, both },
        { "both fail, first answers first", true, true, false, original },
        { "both fail, second answers first", true, true, true, original },
        { "second fails, first succeeds", false, true, true,
            CardTagPrefsByType { {}, {}, { pref("first") } }.jsonString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setValue(LexoSettingsKeys::cardTagPrefs, original);
        // The number of held streams grows from case to case, so this case's streams are counted
        // from here.
        const int start = server.heldStreamCount();
        // Tells the pushes apart by content: the first has no phrase list, while the second was
        // merged after it and has one. Arrival order would not be a reliable sign.
        server.setHandler([&](const TagSystemsServiceRequest &request) {
            return held(pushed(request).phrase.isEmpty() ? (c.firstFails ? 400 : 200) : (c.secondFails ? 400 : 200));
        });
        // Both saves are started without being awaited, so they overlap. The stored text must hold
        // both choices before either answer has come.
        auto first = tags.setPrefs({ pref("first") }, QStringLiteral("word"));
        auto second = tags.setPrefs({ pref("second") }, QStringLiteral("phrase"));
        EXPECT_EQ(stored(), both);
        ASSERT_TRUE(server.waitForHeldStreams(start + 2));

        // Held streams are numbered in arrival order; find which is which.
        const QList<TagSystemsServiceRequest> requests = server.requests().mid(server.requestCount() - 2);
        // If `start` is 4 and the second save's push arrived first, its stream is 4 and the first
        // save's is 5.
        const int firstStream = start + (pushed(requests[0]).phrase.isEmpty() ? 0 : 1);
        const int secondStream = start + (pushed(requests[0]).phrase.isEmpty() ? 1 : 0);
        const auto answer = [&](int stream, bool fails) { release(stream, fails ? refused : ok); };
        // Waits for a save and ignores its NetworkError, which some cases expect; the test judges
        // them by the stored text alone.
        const auto settle = [](QCoro::Task<> &task) {
            try {
                test::await(std::move(task));
            } catch (const NetworkError &) {
            }
        };
        // Each save is settled before the other is answered, so its rollback, if there is one, has
        // run by then and the order is the one the case names.
        if (c.secondAnswersFirst) {
            answer(secondStream, c.secondFails);
            settle(second);
            answer(firstStream, c.firstFails);
            settle(first);
        } else {
            answer(firstStream, c.firstFails);
            settle(first);
            answer(secondStream, c.secondFails);
            settle(second);
        }
        EXPECT_EQ(stored(), c.expected);
    }
}

// The stored value changes while the save is pending, so at the time of the refusal it is no
// longer the one the save wrote, and the rollback must not touch it.
TEST_F(TagSystemsTest, FailedSaveLeavesAPulledValueAlone)
{
    defaults.setValue(LexoSettingsKeys::cardTagPrefs, QStringLiteral("{}"));
    // GET requests are answered at once and others are held with a 400, so the push stays open
    // during the pull.
    server.setHandler([](const TagSystemsServiceRequest &request) {
        return request.method == "GET" ? settingsResponse() : held(400);
    });
    auto save = tags.setPrefs({ pref("first") }, QStringLiteral("word"));
    ASSERT_TRUE(server.waitForHeldStreams(1));
    UserSettings pulled = serverSettings();
    pulled.learning.cardTagPrefs = { pref("server") };
    // Replaces the handler for later requests; the held push keeps the 400 it was given.
    server.setHandler([&](const TagSystemsServiceRequest &) { return settingsResponse(pulled); });
    // Must finish before the release below, so that the pulled value is in place when the save
    // learns of its failure.
    test::await(sync.hydrate());
    const QString fromServer = stored();
    // Stream 0 is the push, the first answer held in this test.
    release(0, "{}");
    EXPECT_THROW(test::await(std::move(save)), NetworkError);
    EXPECT_EQ(stored(), fromServer);
    // Shows that the pull really stored the server's list; without it, the comparison above would
    // also pass if hydrate had changed nothing.
    EXPECT_EQ(CardTagPrefsByType::decode(fromServer).word, QList<CardTagPref> { pref("server") });
}

} // namespace
} // namespace lexo
