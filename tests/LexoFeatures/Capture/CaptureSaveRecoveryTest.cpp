// A save into a library group cut short by the end of the process, over the real store file: the
// next run finds the turn unsaved on the server and lets the library's group decide.
#include "LexoFeatures/Capture/CaptureSaveFakes.h"
#include "LexoFeatures/Capture/CaptureSaveFlow.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/cache/CaptureCacheStore.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include "domain/errors/NetworkError.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lexo {
namespace {

using namespace test;

// One run of the application's capture screen over the store file, with the server (the timeline
// and the library) shared by every run.
struct CaptureSaveRun {
    CaptureSaveRun(const StoreLocation &location, FakeCaptureSync &server, FakeLibrary &libraryApi)
        : cache(CaptureCacheStore::makeIfAvailable(location))
        , groups(mobile, &libraryApi)
        , model(translation, &server, nullptr, &libraryApi, &groups, nullptr, nullptr, nullptr, cache.get(), reporter,
              clock)
    {
        groups.held = { libraryGroup(QStringLiteral("g-inbox"), QStringLiteral("收集箱")) };
    }

    [[nodiscard]] CaptureTimelineItem turn()
    {
        const std::optional<CaptureTimelineItem> found = model.timeline().item(QStringLiteral("A"));
        EXPECT_TRUE(found);
        return found.value_or(CaptureTimelineItem {});
    }
    [[nodiscard]] QList<CaptureTurnWire> cachedTurns() { return await(cache->cachedTurns()); }

    FakeTranslation translation;
    FakeCrashReporter reporter;
    ManualClock clock;
    std::unique_ptr<CaptureCacheStore> cache;
    FakeMobileCapture mobile;
    FakeLibraryGroups groups;
    CaptureViewModel model;
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    CaptureSaveFlow flow { model, groups, nullptr, defaults, reporter };
};

LibraryWordResponse savedWord(const QString &unitID, const QString &content)
{
    LibraryWordResponse word;
    word.id = unitID;
    word.content = content;
    word.contentType = QStringLiteral("WORD");
    return word;
}

TEST(CaptureSaveRecoveryTest, ASaveCutShortIsSettledByTheNextRunFromTheLibrarysGroup)
{
    struct Case {
        const char *name;
        // What the backend holds once the first run is gone: the upload may have landed or not.
        QList<LibraryWordResponse> groupWords;
        // The library fails the first settling run (its saves then wait for the next one).
        bool libraryDownOnce;
        std::optional<QString> unit;
    };
    const Case cases[] = {
        { "the word reached the library", { savedWord(QStringLiteral("u-7"), QStringLiteral("Serendipity ")) }, false,
            QStringLiteral("u-7") },
        { "the word never reached it", { savedWord(QStringLiteral("u-1"), QStringLiteral("run")) }, false,
            std::nullopt },
        { "the library answers only the run after", { savedWord(QStringLiteral("u-7"), QStringLiteral("serendipity")) },
            true, QStringLiteral("u-7") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const StoreLocation location { folder.path(), QStringLiteral("com.fernwick.lexo.test") };
        FakeCaptureSync server;
        FakeLibrary libraryApi;
        server.timeline = { wire(QStringLiteral("A"), 1000.0, QStringLiteral("serendipity")) };

        // The first run saves the turn; the upload does its work on the server but its answer never
        // comes: the process is killed while it waits.
        auto first = std::make_unique<CaptureSaveRun>(location, server, libraryApi);
        await(first->model.timeline().restore());
        first->mobile.holdUploads = true;
        first->flow.saveFromCardOf(QStringLiteral("A"));
        ASSERT_TRUE(waitFor([&] { return first->mobile.uploads.size() == 1; }));
        EXPECT_EQ(first->turn().savedGroupID, QStringLiteral("g-inbox"));
        libraryApi.words.insert(QStringLiteral("g-inbox"), c.groupWords);
        const int patchesBefore = int(server.patchesDone.size());

        // The next run over the same store file, the server's turn still unsaved.
        if (c.libraryDownOnce)
            libraryApi.wordsError = std::shared_ptr<const LexoError>(NetworkError::noConnection().clone());
        auto next = std::make_unique<CaptureSaveRun>(location, server, libraryApi);
        await(next->model.timeline().restore());
        settle();
        if (c.libraryDownOnce) {
            EXPECT_EQ(libraryApi.wordFetches, QStringList { QStringLiteral("g-inbox") });
            // Still saving in the group as far as anyone knows: the next restore asks again.
            EXPECT_EQ(next->turn().savedGroupID, QStringLiteral("g-inbox"));
            EXPECT_FALSE(next->turn().savedUnitID);
            libraryApi.wordsError.reset();
            await(next->model.timeline().restore());
            settle();
        }
        EXPECT_EQ(libraryApi.wordFetches.size(), c.libraryDownOnce ? 2 : 1);

        // The turn's mark agrees with the library, here, on the server and in the cache.
        const CaptureTimelineItem shown = next->turn();
        EXPECT_EQ(shown.savedUnitID, c.unit);
        EXPECT_EQ(shown.savedGroupID, c.unit ? std::optional<QString>(QStringLiteral("g-inbox")) : std::nullopt);
        EXPECT_EQ(shown.isSaved(), c.unit.has_value());
        const QList<FakeCaptureSync::Patch> patches = server.patchesDone.mid(patchesBefore);
        // The cache's writes run in turn behind the restore's.
        const auto cachedSave = [&](std::optional<QString> group, std::optional<QString> unit) {
            return waitFor([&] {
                const QList<CaptureTurnWire> cached = next->cachedTurns();
                return cached.size() == 1 && cached.first().savedGroupId == group && cached.first().savedUnitId == unit;
            });
        };
        if (c.unit) {
            ASSERT_EQ(patches.size(), 1);
            EXPECT_EQ(patches.first(),
                (FakeCaptureSync::Patch {
                    QStringLiteral("A"), QStringLiteral("g-inbox"), QStringLiteral("收集箱"), c.unit }));
            // Kept as a save to settle until the server shows the mark: a mark lost on its way is
            // sent again by the next run.
            EXPECT_TRUE(cachedSave(QStringLiteral("g-inbox"), std::nullopt));
            server.timeline.first().savedGroupId = QStringLiteral("g-inbox");
            server.timeline.first().savedGroupName = QStringLiteral("收集箱");
            server.timeline.first().savedUnitId = c.unit;
            await(next->model.timeline().restore());
            settle();
            EXPECT_TRUE(cachedSave(QStringLiteral("g-inbox"), c.unit));
        } else {
            EXPECT_TRUE(patches.isEmpty());
            EXPECT_TRUE(cachedSave(std::nullopt, std::nullopt));
        }
        EXPECT_EQ(libraryApi.wordFetches.size(), c.libraryDownOnce ? 2 : 1);

        // Settled for good: a third run asks the library nothing.
        next.reset();
        CaptureSaveRun third(location, server, libraryApi);
        await(third.model.timeline().restore());
        settle();
        EXPECT_EQ(libraryApi.wordFetches.size(), c.libraryDownOnce ? 2 : 1);
        EXPECT_EQ(third.turn().savedUnitID, c.unit);
        // Its cache writes land before its store goes (a sign-out's reset waits for them).
        await(third.model.resetForSignOut());

        // The first run's upload never answers; let it end before its run goes.
        first->mobile.heldUploads.first().fail(NetworkError::cancelled());
        settle();
    }
}

} // namespace
} // namespace lexo
