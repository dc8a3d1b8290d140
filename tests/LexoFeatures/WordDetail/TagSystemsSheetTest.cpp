/*
 * Drives the tag systems sheet from end to end: a loopback server answers the catalogue request,
 * the state merges that answer with the stored preferences and the word's tags, and the QML sheet
 * is clicked, dragged and typed into. Each fixture test queues its server answer first, then calls
 * open(), then acts and waits for the effect, because loading, saving and row creation finish on
 * later turns of the event loop. Saves are observed at two ends, in the pushed values and in the
 * settings. The last two tests need no window and call the state's static functions directly.
 */
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoFeatures/WordDetail/TagSystemsSheetState.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/account/AudioSettingsSyncing.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/library/TagSystemsService.h"
#include "domain/errors/NetworkError.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/word/CardTagPrefsByType.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QAbstractItemModelTester>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QtQuickTest/quicktest.h>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

namespace lexo {
namespace {

using test::settle;
using test::waitFor;
using Response = test::LoopbackServer::Response;

// The account push of the card-tag preferences: succeeds, fails, or waits until the test answers.
class TagSheetSettingsSync final : public AudioSettingsSyncing {
public:
    bool fail = false;
    bool hold = false;
    // The deque shares each promise with the waiting coroutine, so a push stays pending until the
    // test finishes its gate. Gates are kept in the order the pushes began.
    std::deque<std::pair<std::shared_ptr<QPromise<void>>, bool>> held; // gate, fails
    QList<CardTagPrefsByType> pushed;

    QCoro::Task<> hydrate() override { co_return; }
    QCoro::Task<> pushVoice(Accent, Gender) override { co_return; }
    QCoro::Task<> pushSpeechRate(double) override { co_return; }
    QCoro::Task<> pushAutoSave(bool) override { co_return; }
    QCoro::Task<> pushAutoPlayAfterTranslation(bool) override { co_return; }
    QCoro::Task<> pushChatBilingualLevel(ChatBilingualLevel) override { co_return; }
    QCoro::Task<> pushDefaultLibrary(QString) override { co_return; }
    QCoro::Task<> pushCardTagPrefs(CardTagPrefsByType prefs) override
    {
        pushed.append(prefs);
        // Copied before the wait, so a held push keeps the outcome that was set when it began,
        // even if the test changes the flag meanwhile.
        bool failing = fail;
        if (hold) {
            auto gate = std::make_shared<QPromise<void>>();
            gate->start();
            held.emplace_back(gate, fail);
            co_await gate->future();
        }
        // Refused: a value the account did not take and the sync does not send again.
        if (failing)
            throw NetworkError::httpStatus(400);
    }
    QCoro::Task<> pushAvatarId(QString) override { co_return; }
    QCoro::Task<> pushNickname(QString) override { co_return; }
    QCoro::Task<> pushUiLanguage(std::optional<QString>) override { co_return; }
};

// Builds one catalogue entry as the server would send it. An absent appliesTo or description is
// left out of the object altogether instead of being sent as null, so the parser meets a missing
// field.
QJsonObject tagSystemJson(const char *key, const QJsonObject &names, std::optional<QJsonArray> appliesTo = std::nullopt,
    const char *description = nullptr)
{
    QJsonObject object { { "key", key }, { "displayName", names }, { "kind", "membership" }, { "defaultRank", 1 } };
    if (appliesTo)
        object.insert("appliesTo", *appliesTo);
    if (description)
        object.insert("description", QString::fromUtf8(description));
    return object;
}

// The catalogue of the examples: frequency bands for words and phrases, a core list for words and
// the scenario system for every kind.
QJsonArray tagSheetCatalogue()
{
    // Both core and scenario leave out appliesTo, yet the tests expect core on the word tab only
    // and scenario on the phrase and sentence tabs too. A missing field therefore does not mean
    // the same for every system.
    return {
        tagSystemJson("freq", { { "zh", "词频" }, { "en", "Frequency" } }, QJsonArray { "word", "phrase" },
            "朗文口语与书面语词频"),
        tagSystemJson("core", { { "en", "Core 3000" } }),
        tagSystemJson("scenario", { { "zh", "场景" } }),
    };
}

// Bands that are not given and an empty band list are different inputs: the first leaves the
// optional unset, the second sets it to a list without entries.
LexiconTag sheetTag(const char *listKey, std::optional<LexiconTag::Kind> kind,
    std::optional<QStringList> bands = std::nullopt, std::optional<LexiconTag::DisplayName> name = std::nullopt)
{
    LexiconTag t;
    t.listKey = QString::fromLatin1(listKey);
    t.kind = kind;
    t.bands = std::move(bands);
    t.displayName = std::move(name);
    return t;
}

// The services and the sheet's state, built before the QML loader and gone after it.
struct TagSheetParts {
    // The order of these members matters, since each is built from those above it: the client
    // needs the server's address, the service needs the settings, and the state needs both service
    // and settings. Destruction runs backwards, so the rows tester goes before the state whose
    // model it watches.
    test::LoopbackServer server;
    test::FakeHeaderInjector injector;
    // The last argument stands in for waiting: it returns at once, so a delay the client asks for
    // through it costs the test no time.
    ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession(), {},
        [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; } };
    test::TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    TagSheetSettingsSync sync;
    TagSystemsService service { defaults };
    std::unique_ptr<TagSystemsSheetState> state;
    // Checks every change of the sheet's rows against the model contract.
    std::unique_ptr<QAbstractItemModelTester> rowsTester;
};

// The parts are the first base on purpose: bases are built in the order they are listed and
// destroyed in reverse, so the loader's QML items are gone before the state they are bound to.
class TagSystemsSheetTest : public TagSheetParts, public test::DesignSystemQmlTest {
protected:
    QQuickItem *sheet = nullptr;

    void SetUp() override
    {
        DesignSystemQmlTest::SetUp();
        // The service keeps working with the client and the sync given here, so this must run
        // before open() creates a state that loads through it.
        service.configure(&client, &sync);
    }

    // Queues the answer for one request. It has to be called before the action that sends the
    // request, which is open() or a click on retry. Any status but 200 also marks the body as
    // unsuccessful.
    void serve(const QJsonArray &catalogue, int status = 200)
    {
        const QByteArray body
            = QJsonDocument(QJsonObject { { "success", status == 200 }, { "data", catalogue } }).toJson();
        server.enqueue(Response::json(status, body));
    }
    // Writes straight to the settings, past the service, and replaces the whole stored value, so
    // the phrase and sentence preferences are left at their defaults. Call it before open(), so
    // that the sheet starts from these values.
    void storeWordPrefs(const QList<CardTagPref> &word)
    {
        CardTagPrefsByType prefs;
        prefs.word = word;
        defaults.setValue(LexoSettingsKeys::cardTagPrefs, prefs.jsonString());
    }
    // Decodes the settings again on every call, so it tells what was really saved and not what the
    // sheet currently shows.
    [[nodiscard]] CardTagPrefsByType stored() const
    {
        return CardTagPrefsByType::decode(defaults.string(LexoSettingsKeys::cardTagPrefs).value_or(QString()));
    }

    // A failed ASSERT in here only leaves this helper, not the calling test, because googletest's
    // fatal checks return from the function they stand in.
    void open(QList<LexiconTag> tags, std::optional<LexoGlossContentType> type, bool waitLoaded = true)
    {
        // The tester watches the old state's model, so it is released before the assignment below
        // destroys that state.
        rowsTester.reset();
        state = std::make_unique<TagSystemsSheetState>(std::move(tags), type, service, defaults);
        // In fatal mode a breach of the model contract, such as a row move announced with wrong
        // indexes, aborts the run at the moment it happens.
        rowsTester = std::make_unique<QAbstractItemModelTester>(
            state->itemModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // QML only receives a plain object pointer; the fixture's unique_ptr still owns the state
        // and must outlive the item.
        sheet = loader.loadItem(QUrl(QStringLiteral("qrc:/Lexo/Features/WordDetail/TagSystemsSheet.qml")),
            { { QStringLiteral("sheetState"), QVariant::fromValue(static_cast<QObject *>(state.get())) } }, 440, 720);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        if (waitLoaded) {
            ASSERT_TRUE(waitFor([&] { return !state->isLoading(); }));
        }
        settle();
    }
    // The window as tall as the sheet, then its picture.
    void shot(const QString &name)
    {
        settle();
        // The sheet's columns lay out what the last step changed when the window is next polished,
        // on a frame that a busy machine may draw after the events have settled: its height is read
        // once that has run.
        ASSERT_TRUE(QQuickTest::qWaitForPolish(loader.window()));
        const QSize before = loader.window()->size();
        // Rounded up so that a fractional height does not cut off the last pixel row, and never
        // below 200.
        const int height = std::max(200, int(std::ceil(sheet->implicitHeight())));
        loader.window()->resize(before.width(), height);
        sheet->setHeight(height);
        settle();
        capture(name);
        // The old size is put back because the tests go on clicking and dragging after a picture.
        loader.window()->resize(before);
        sheet->setHeight(before.height());
        settle();
    }
    // Reads the order from the state, so it does not depend on whether the list has already
    // created its row items.
    [[nodiscard]] QStringList rowKeys() const
    {
        QStringList keys;
        for (const TagSystemsSheetItem &item : state->items())
            keys.append(item.key);
        return keys;
    }
    // The list makes its rows when it is next polished, which the scene's next frame does; on a busy
    // machine that frame may come after the events have settled, so the row is waited for.
    [[nodiscard]] QQuickItem *row(const QString &key) const
    {
        // The result of the wait is dropped deliberately: after a timeout the lookup below still
        // runs and decides what is returned.
        const QByteArray name = QByteArray("tagRow_") + key.toLatin1();
        (void)waitFor([&] { return loader.find<QQuickItem>(QString::fromLatin1(name)) != nullptr; });
        return find(name.constData());
    }
    // Searches below one row only, since every row has children with the same object names. Look
    // items up again after a tab change, because the list may have made new rows. The result is
    // null when the row or the child is missing.
    [[nodiscard]] QQuickItem *inRow(const QString &key, const char *name) const
    {
        QQuickItem *r = row(key);
        if (!r)
            return nullptr;
        return r->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    [[nodiscard]] qreal rowOpacity(const QString &key) const { return inRow(key, "tagRowContent")->opacity(); }
};

TEST_F(TagSystemsSheetTest, StoredPrioritiesOrderTheRowsAndTheWordLightsWhatItHits)
{
    // The catalogue order is freq, core, scenario. The stored list puts scenario first and
    // switched off, and also names a system the catalogue does not have, so the rows become
    // scenario, freq, core.
    serve(tagSheetCatalogue());
    storeWordPrefs(
        { CardTagPref::make(QStringLiteral("scenario"), false), CardTagPref::make(QStringLiteral("gone"), true) });
    open({ sheetTag("freq", LexiconTag::Kind::band, QStringList { "S2", "X9" }),
             sheetTag("scenario", LexiconTag::Kind::membership, std::nullopt,
                 LexiconTag::DisplayName { QStringLiteral("Campus"), std::nullopt }),
             sheetTag("core", LexiconTag::Kind::membership) },
        std::nullopt);

    // Without a content type the sheet opens on the word tab.
    EXPECT_EQ(state->activeTab(), QStringLiteral("word"));
    EXPECT_EQ(rowKeys(), (QStringList { "scenario", "freq", "core" }));
    EXPECT_FALSE(state->items().at(0).enabled);
    EXPECT_TRUE(state->items().at(1).enabled);
    EXPECT_EQ(inRow("freq", "tagRowLabel")->property("text").toString(), QStringLiteral("词频"));
    // This system has no Chinese name, so the label falls back to the English one.
    EXPECT_EQ(inRow("core", "tagRowLabel")->property("text").toString(), QStringLiteral("Core 3000"));
    // S2 gets the prefix for spoken bands; X9 fits no known prefix and is shown as it is.
    EXPECT_EQ(inRow("freq", "tagRowValue")->property("text").toString(), QStringLiteral("口语S2 X9"));
    EXPECT_EQ(inRow("scenario", "tagRowValue")->property("text").toString(), QStringLiteral("Campus"));
    // A hit that has neither bands nor a name to show is marked with a check instead of a value.
    EXPECT_TRUE(inRow("core", "tagRowCheck")->isVisible());
    EXPECT_FALSE(inRow("core", "tagRowValue")->isVisible());
    EXPECT_FALSE(inRow("scenario", "tagRowSwitch")->property("checked").toBool());
    EXPECT_EQ(rowOpacity("core"), 1.0);
    // One list row per system: 68 each plus 12.
    EXPECT_EQ(state->listHeight(), 3 * 68 + 12);
    shot(QStringLiteral("word"));

    loader.click(find("tab_sentence"));
    ASSERT_EQ(state->activeTab(), QStringLiteral("sentence"));
    settle();
    (void)loader.window()->grabWindow();
    EXPECT_EQ(rowKeys(), QStringList { "scenario" });
    // Preferences are kept per content type: scenario is off for words, but nothing is stored for
    // sentences, so it is on here.
    EXPECT_TRUE(state->items().at(0).enabled);
    // The same tag lit this row on the word tab; on the sentence tab the row is dimmed and its
    // value hidden.
    EXPECT_DOUBLE_EQ(rowOpacity("scenario"), 0.4);
    EXPECT_FALSE(inRow("scenario", "tagRowValue")->isVisible());
    // One row: 68 plus 12 gives 80.
    EXPECT_EQ(find("tagSheetList")->height() + 12, 80);
    shot(QStringLiteral("sentence"));

    // The next change on the word tab stores the rows as shown: the vanished system is dropped.
    loader.click(find("tab_word"));
    settle();
    (void)loader.window()->grabWindow(); // lays the new rows out
    loader.click(inRow("core", "tagRowSwitch"));
    ASSERT_TRUE(waitFor([&] { return sync.pushed.size() == 1; }));
    EXPECT_EQ(stored().word,
        (QList<CardTagPref> { CardTagPref::make(QStringLiteral("scenario"), false),
            CardTagPref::make(QStringLiteral("freq"), true), CardTagPref::make(QStringLiteral("core"), false) }));

    // Dragging the first row two rows down puts it after the third.
    QQuickItem *first = row(QStringLiteral("scenario"));
    // The press lands at half the row height of 68, so the distance dragged equals the distance
    // the row's centre moves.
    const QPoint start = first->mapToScene(QPointF(40, 34)).toPoint();
    QTest::mousePress(loader.window(), Qt::LeftButton, {}, start);
    // The pointer moves in steps, as a drag is only recognised from movement between press and
    // release. From 10 in steps of 14 the tenth move reaches exactly 136, two rows of 68.
    for (int dy = 10; dy <= 136; dy += 14)
        QTest::mouseMove(loader.window(), start + QPoint(0, dy));
    QTest::mouseRelease(loader.window(), Qt::LeftButton, {}, start + QPoint(0, 136));
    ASSERT_TRUE(waitFor([&] { return sync.pushed.size() == 2; }));
    EXPECT_EQ(rowKeys(), (QStringList { "freq", "core", "scenario" }));
    EXPECT_EQ(stored().word.at(2).key, QStringLiteral("scenario"));
}

TEST_F(TagSystemsSheetTest, APhraseOpensOnItsTabAndAFailedPushPutsTheRowsBackAsStored)
{
    serve(tagSheetCatalogue());
    sync.fail = true;
    open({ sheetTag("freq", LexiconTag::Kind::band, QStringList { "W3" }) }, LexoGlossContentType::phrase);
    ASSERT_EQ(state->activeTab(), QStringLiteral("phrase"));
    // The core list is missing because it does not apply to phrases.
    EXPECT_EQ(rowKeys(), (QStringList { "freq", "scenario" }));
    EXPECT_EQ(inRow("freq", "tagRowValue")->property("text").toString(), QStringLiteral("书面W3"));

    QQuickItem *toggle = inRow("freq", "tagRowSwitch");
    loader.click(toggle);
    ASSERT_TRUE(waitFor([&] { return sync.pushed.size() == 1; }));
    // The push was recorded before it threw, so the row may still be off at this point; the wait
    // covers the time until the failure has been handled.
    ASSERT_TRUE(waitFor([&] { return state->items().at(0).enabled; }));
    // The switch is checked as well as the state, since the rollback has to reach what the user
    // sees.
    EXPECT_TRUE(toggle->property("checked").toBool());
    EXPECT_EQ(stored(), CardTagPrefsByType::empty());
}

// Two quick edits whose pushes overlap: the first fails while the second still runs, so the rows keep
// the second edit; once that one has failed too, the rows are what is stored.
TEST_F(TagSystemsSheetTest, AnOverlappingFailureWaitsForTheNewerSave)
{
    serve(tagSheetCatalogue());
    sync.hold = true;
    sync.fail = true;
    open({}, std::nullopt);
    state->toggle(QStringLiteral("freq"));
    state->toggle(QStringLiteral("core"));
    // Both pushes are pending at once, which shows that the second save does not wait for the
    // first.
    ASSERT_TRUE(waitFor([&] { return sync.held.size() == 2; }));
    EXPECT_FALSE(state->items().at(0).enabled);
    EXPECT_FALSE(state->items().at(1).enabled);

    // Finishing the gate only lets the push continue; it then throws, because it began while fail
    // was set.
    sync.held[0].first->finish();
    // Gives the first failure time to be handled, so that a rollback coming too early would be
    // caught by the next check.
    settle();
    EXPECT_FALSE(state->items().at(1).enabled);
    sync.held[1].first->finish();
    // Nothing was ever stored, so going back to the stored values means that both rows are on
    // again.
    ASSERT_TRUE(waitFor([&] { return state->items().at(1).enabled; }));
    EXPECT_TRUE(state->items().at(0).enabled);
    EXPECT_TRUE(stored().word.isEmpty());
}

TEST_F(TagSystemsSheetTest, AFailedLoadOffersARetryAndAnEmptyCatalogueSaysNotReady)
{
    serve({}, 400);
    open({}, std::nullopt);
    QQuickItem *retry = find("tagSheetRetry");
    ASSERT_TRUE(retry->isVisible());
    EXPECT_EQ(find("tagSheetRetryLabel")->property("text").toString(), QStringLiteral("加载失败 · 点此重试"));
    shot(QStringLiteral("failed"));

    // The second answer must be queued before the click, which sends the request.
    serve({});
    loader.click(retry);
    // The end of loading is not enough by itself: it is already false before the retry begins,
    // while loadFailed is still set from the first attempt.
    ASSERT_TRUE(waitFor([&] { return !state->isLoading() && !state->loadFailed(); }));
    settle();
    EXPECT_FALSE(retry->isVisible());
    EXPECT_TRUE(find("tagSheetEmpty")->isVisible());
    EXPECT_EQ(find("tagSheetEmpty")->property("text").toString(), QStringLiteral("标签系统尚未就绪。"));
    shot(QStringLiteral("empty"));
}

TEST_F(TagSystemsSheetTest, ALongCatalogueScrollsInAFixedHeightAndRowsMoveByKeyboard)
{
    QJsonArray catalogue;
    for (int i = 0; i < 12; ++i)
        catalogue.append(tagSystemJson(
            QByteArray("list" + QByteArray::number(i)).constData(), { { "zh", QStringLiteral("词表 %1").arg(i) } }));
    serve(catalogue);
    open({ sheetTag("list0", LexiconTag::Kind::membership) }, std::nullopt);
    // Twelve rows would need 12 * 68 + 12 = 828, so the upper limit of 578 applies.
    EXPECT_EQ(state->listHeight(), 578);
    EXPECT_EQ(find("tagSheetList")->height() + 12, 578);
    shot(QStringLiteral("long"));

    // Alt+Down on the first row's switch moves it below the second.
    inRow("list0", "tagRowSwitch")->forceActiveFocus();
    // Key events go to the item with active focus, so the switch must have been focused first.
    loader.key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return sync.pushed.size() == 1; }));
    EXPECT_EQ(rowKeys().mid(0, 3), (QStringList { "list1", "list0", "list2" }));
    EXPECT_EQ(stored().word.at(1).key, QStringLiteral("list0"));
}

// Rows named by the preferences come first, in preference order, and the remaining systems follow
// in catalogue order, switched on.
TEST(TagSystemsSheetRules, BuildItemsOrdersByPreferenceThenCatalogue)
{
    const auto sys = [](const char *key) {
        return TagSystemResponse { QString::fromLatin1(key), {}, QStringLiteral("membership"), 0, std::nullopt,
            std::nullopt };
    };
    // The key a appears twice to pin down how duplicates in the catalogue are treated.
    const QList<TagSystemResponse> systems { sys("a"), sys("b"), sys("c"), sys("a") };
    struct Case {
        QList<CardTagPref> prefs;
        QStringList keys;
        QList<bool> enabled;
    };
    // Without preferences both a rows stay. In the second case a is named by a preference, so it
    // yields one row and its duplicate is dropped too. In the third x is unknown and skipped, and
    // the first entry for c wins, so c is off and appears once.
    const QList<Case> cases = {
        { {}, { "a", "b", "c", "a" }, { true, true, true, true } },
        { { CardTagPref::make("b", true), CardTagPref::make("a", false) }, { "b", "a", "c" }, { true, false, true } },
        { { CardTagPref::make("x", false), CardTagPref::make("c", false), CardTagPref::make("c", true) },
            { "c", "a", "b", "a" }, { false, true, true, true } },
    };
    for (const Case &c : cases) {
        const QList<TagSystemsSheetItem> items = TagSystemsSheetState::buildItems(systems, c.prefs, {});
        QStringList keys;
        QList<bool> enabled;
        for (const TagSystemsSheetItem &item : items) {
            keys.append(item.key);
            enabled.append(item.enabled);
            EXPECT_EQ(item.label, item.key); // no display name: the key
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST(TagSystemsSheetRules, TagHitAndMove)
{
    using Hit = TagSystemsSheetState::Hit;
    // Two tags share the key freq: only the first one counts, so S9 does not appear in the value.
    // The scenario tag has no kind but both names, and the Chinese one is preferred.
    const QList<LexiconTag> tags { sheetTag("freq", LexiconTag::Kind::band, QStringList { "S1", "W3" }),
        sheetTag("freq", LexiconTag::Kind::band, QStringList { "S9" }),
        sheetTag("band-empty", LexiconTag::Kind::band, QStringList {}),
        sheetTag("scenario", std::nullopt, std::nullopt,
            LexiconTag::DisplayName { QStringLiteral("Office"), QStringLiteral("职场") }),
        sheetTag("other", LexiconTag::Kind::membership) };
    EXPECT_EQ(
        TagSystemsSheetState::tagHit(QStringLiteral("freq"), tags), (Hit { true, QStringLiteral("口语S1 书面W3") }));
    // An empty band list is still a hit, only without a value to show.
    EXPECT_EQ(TagSystemsSheetState::tagHit(QStringLiteral("band-empty"), tags), (Hit { true, std::nullopt }));
    EXPECT_EQ(TagSystemsSheetState::tagHit(QStringLiteral("scenario"), tags), (Hit { true, QStringLiteral("职场") }));
    EXPECT_EQ(TagSystemsSheetState::tagHit(QStringLiteral("missing"), tags), (Hit { false, std::nullopt }));
    EXPECT_EQ(TagSystemsSheetState::tagHit(QStringLiteral("freq"), {}), (Hit { false, std::nullopt }));

    QList<TagSystemsSheetItem> rows;
    for (const char *key : { "p", "q", "r", "s" })
        rows.append({ QString::fromLatin1(key), QString(), std::nullopt, true, false, std::nullopt });
    const auto keysOf = [](const QList<TagSystemsSheetItem> &items) {
        QStringList keys;
        for (const TagSystemsSheetItem &item : items)
            keys.append(item.key);
        return keys;
    };
    // The target is the index before which the rows are inserted, counted before they are taken
    // out. Moving row 0 to 3 therefore puts p in front of s, at final index 2, and a target of 4
    // means the end of these four rows.
    EXPECT_EQ(keysOf(TagSystemsSheetState::moved(rows, { 3 }, 1)), (QStringList { "p", "s", "q", "r" }));
    EXPECT_EQ(keysOf(TagSystemsSheetState::moved(rows, { 0 }, 3)), (QStringList { "q", "r", "p", "s" }));
    EXPECT_EQ(keysOf(TagSystemsSheetState::moved(rows, { 0, 1 }, 4)), (QStringList { "r", "s", "p", "q" }));
    EXPECT_EQ(TagSystemsSheetState::listHeight(1), 80);
    // Nine rows would be 9 * 68 + 12 = 624, which is above the limit.
    EXPECT_EQ(TagSystemsSheetState::listHeight(9), 578);
}

} // namespace
} // namespace lexo
