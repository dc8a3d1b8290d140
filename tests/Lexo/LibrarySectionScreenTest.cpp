/*
 * Drives the library screen end to end: a real app root and QML window talk to a loopback server
 * whose answers are scripted here. The fixture's constructor installs the answers and settings,
 * openLibrary() then builds the root and waits for the first word, and openShareSheet() continues
 * from there through mouse and key input. The tests read results back from three places:
 * properties of QML items found by name, the server's record of requests, and the clipboard. Since
 * the interface reacts asynchronously, most steps wait for a visible state before the next input
 * is sent.
 */
#include "Lexo/AppSurface.h"
#include "Lexo/AppWindowHarness.h"
#include "Lexo/LexoMacApp.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "emulator/BackendEmulator.h"
#include "support/LoopbackServer.h"
#include "support/Settle.h"
#include "support/TestData.h"
#include "support/WaitFor.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

// The backend of the library screen: two groups, one word in the first, shares created and listed;
// everything else as the launch emulator answers it.
LoopbackServer::Response librarySectionAnswer(BackendEmulator &backend, const LoopbackServer::Request &request)
{
    using Response = LoopbackServer::Response;
    // Joins raw bytes, so the argument must already be valid JSON: "[]" becomes
    // {"success":true,"data":[]}.
    const auto envelope = [](const QByteArray &data) {
        return Response::json(200, QByteArray(R"({"success":true,"data":)") + data + '}');
    };
    const QByteArray path = request.path;
    if (path == "/api/vocabulary/favorites/groups") {
        return envelope(
            R"([{"id":"g1","name":"职场口语","color":"#4f7cff","isFolder":false,"isSystem":false,"sortOrder":1,"_count":{"favoriteWords":1},)"
            R"("createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z"},)"
            R"({"id":"g2","name":"旅行","color":"#e57f3c","isFolder":false,"isSystem":false,"sortOrder":2,"_count":{"favoriteWords":0},)"
            R"("createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z"}])");
    }
    // The groups path itself has no trailing slash, so it cannot match this prefix. The slashes
    // around g1 below keep an id such as g10 from getting g1's word.
    if (path.startsWith("/api/vocabulary/favorites/groups/") && path.endsWith("/words")) {
        if (path.contains("/g1/")) {
            return envelope(
                R"([{"id":"w1","content":"abandon","contentType":"word","translation":"放弃","detailReady":true,)"
                R"("createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z"}])");
        }
        return envelope("[]");
    }
    // Only POST is scripted; another method on this path falls through to the emulator.
    if (path == "/api/share/library" && request.method == "POST")
        return envelope(testDataJson(QStringLiteral("replies/share-create.json")).trimmed());
    if (path == "/api/share/mine")
        return envelope(R"({"shares":[]})");
    return backend.answer(request);
}

// Fixture for the tests below. The helpers use fatal assertions, which return from the helper
// alone, so a test has to wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
class LibrarySectionScreenTest : public ::testing::Test, public AppWindowHarness {
protected:
    LibrarySectionScreenTest()
    {
        // Installed before openLibrary() starts the root, so the launch requests already get these
        // answers. The handler reads the backend through this and must not be called once the
        // fixture is gone.
        server.setHandler(
            [this](const LoopbackServer::Request &request) { return librarySectionAnswer(backend, request); });
        defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
        defaults.setValue(LexoSettingsKeys::aiConsent, true);
    }

    // The real root against the loopback backend, its window loaded through the test's engine, on
    // the library section once the first group's word is shown.
    void openLibrary()
    {
        makeRoot(LexoRegion::intl);
        root->start();
        // Chosen before the QML is loaded, so the shell finds the library already selected.
        AppSurface(*root).router().setSelectedSidebar(AppSidebar::library);
        auto *window
            = qobject_cast<QQuickWindow *>(loader.load(QUrl(QStringLiteral("qrc:/Lexo/Features/Shell/AppShell.qml")),
                { { QStringLiteral("shell"), QVariant::fromValue(&root->shell()) } }));
        ASSERT_TRUE(window);
        window->requestActivate();
        ASSERT_TRUE(waitFor([window] { return window->isExposed(); }));
        ASSERT_TRUE(server.waitForHeldStreams(1, 10000)); // the launch reached live sync
        // Exactly one word is what g1 returns; with the empty g2 selected this wait would time
        // out.
        ASSERT_TRUE(waitFor([this] { return AppSurface(*root).library()->currentWords().size() == 1; }, 10000));
        settle();
    }

    [[nodiscard]] QQuickItem *item(const QString &name) const { return loader.find<QQuickItem>(name); }
    [[nodiscard]] bool shows(const QString &name) const
    {
        // A missing item and a hidden one give the same answer, so waiting for !shows() works
        // whether a sheet is destroyed or merely hidden. Visibility ignores clipping, which is why
        // openShareSheet() also checks geometry.
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    [[nodiscard]] int requestsTo(const QByteArray &method, const QByteArray &path) const
    {
        int count = 0;
        // The && binds tighter than ?:, so a request adds 1 only when both method and path match
        // exactly.
        for (const auto &request : server.requests())
            count += request.method == method && request.path == path ? 1 : 0;
        return count;
    }

    // From the group dropdown, the first row's menu, its first entry: share.
    void openShareSheet()
    {
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("dropdownGroupChip")); }));
        loader.click(item(QStringLiteral("dropdownGroupChip")));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("groupDropdown")); }));
        QQuickItem *menu = nullptr;
        // The dropdown takes its height from its rows a frame after it opens; until then the row's
        // menu lies outside the clipped list and a click there misses.
        ASSERT_TRUE(waitFor([&] {
            // Looked up again on each poll; the pointer left by the last successful pass is the
            // one clicked below.
            menu = item(QStringLiteral("groupDropdownRowMenu"));
            QQuickItem *list = item(QStringLiteral("groupDropdownScroll"));
            if (!menu || !list || !menu->isVisible() || menu->width() <= 0)
                return false;
            // Both sides are in scene coordinates. For a menu 20 by 20, the tested point lies 10
            // right of and 10 below its top left corner.
            const QRectF shown(list->mapToScene(QPointF(0, 0)), list->size());
            return shown.contains(menu->mapToScene(QPointF(menu->width() / 2, menu->height() / 2)));
        }));
        settle();
        loader.click(menu);
        // The keys go out only once the menu is presented. Down then highlights the first entry
        // and Return triggers it.
        ASSERT_TRUE(loader.waitForProperty(menu, "isPresented", true));
        loader.key(Qt::Key_Down);
        loader.key(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("shareLibrarySheet")); }));
        settle();
    }
};

TEST_F(LibrarySectionScreenTest, TheShareEntryOpensTheShareSheetWhoseLinkCopyCreatesAShare)
{
    ASSERT_NO_FATAL_FAILURE(openLibrary());
    ASSERT_TRUE(shows(QStringLiteral("libraryView")));
    loader.capture(QStringLiteral("library"));

    ASSERT_NO_FATAL_FAILURE(openShareSheet());
    QQuickItem *sheet = item(QStringLiteral("shareLibrarySheet"));
    // Copied now because the sheet is closed by the time the request body is compared with it.
    const QString groupId = sheet->property("groupId").toString();
    // Either group is accepted, as the lookup by name does not fix whose row menu was clicked; the
    // later expectations follow the id found here.
    EXPECT_TRUE(groupId == u"g1" || groupId == u"g2") << groupId.toStdString();
    EXPECT_EQ(sheet->property("region").toString(), QStringLiteral("intl"));
    // The group's name and count come from the screen's group.
    EXPECT_EQ(loader.find<QObject>(QStringLiteral("shareSummary"))->property("text").toString(),
        groupId == u"g1" ? QStringLiteral("「职场口语」 · 1 个词条") : QStringLiteral("「旅行」 · 0 个词条"));
    loader.capture(QStringLiteral("share-sheet"));

    loader.click(item(QStringLiteral("shareAction_copyURL")));
    ASSERT_TRUE(waitFor([&] { return requestsTo("POST", "/api/share/library") == 1; }));
    ASSERT_TRUE(waitFor([&] { return !shows(QStringLiteral("shareLibrarySheet")); }));
    const auto posts = server.requests();
    for (const auto &request : posts) {
        if (request.path == "/api/share/library") {
            EXPECT_EQ(
                QJsonDocument::fromJson(request.body).object().value(QStringLiteral("groupId")).toString(), groupId);
        }
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://x/share/abcdefgh"));
    settle();
    loader.capture(QStringLiteral("link-copied"));
}

TEST_F(LibrarySectionScreenTest, TheShareSheetsManageLinkOpensTheManageSheetOverTheBackend)
{
    ASSERT_NO_FATAL_FAILURE(openLibrary());
    ASSERT_NO_FATAL_FAILURE(openShareSheet());
    loader.click(item(QStringLiteral("shareManage")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("manageSharesSheet")); }));
    ASSERT_TRUE(waitFor([&] { return requestsTo("GET", "/api/share/mine") == 1; }));
    // Checked without waiting: the share sheet must already be hidden once the manage sheet is
    // visible and has sent its request.
    EXPECT_FALSE(shows(QStringLiteral("shareLibrarySheet")));
    // The empty state follows from the scripted reply, whose shares list is empty.
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("manageEmpty")); }));
    loader.capture(QStringLiteral("manage-sheet"));
}

TEST_F(LibrarySectionScreenTest, MoreWaysClosesTheSheetThenShowsTheSharingPopupWithTheLink)
{
    ASSERT_NO_FATAL_FAILURE(openLibrary());
    ASSERT_NO_FATAL_FAILURE(openShareSheet());
    QElapsedTimer sinceClick;
    // Started before the click, so the time also covers the click and the polling. A slow machine
    // can only raise it, which keeps the lower bound below from failing by chance.
    sinceClick.start();
    loader.click(item(QStringLiteral("shareAction_systemShare")));
    ASSERT_TRUE(waitFor([&] { return !shows(QStringLiteral("shareLibrarySheet")); }));
    // Fetched as a QObject and judged by its opened property, since shows() handles only visual
    // items.
    auto *popup = loader.find<QObject>(QStringLiteral("sharingPopup"));
    ASSERT_TRUE(popup);
    ASSERT_TRUE(waitFor([&] { return popup->property("opened").toBool(); }));
    // The popup waits for the sheet to be gone: 0.3 s, less the 5 % a coarse timer may fire early.
    EXPECT_GE(sinceClick.elapsed(), 285);
    EXPECT_EQ(popup->property("items").toStringList(),
        (QStringList { QStringLiteral("口令"), QStringLiteral("https://x/share/abcdefgh") }));
    loader.capture(QStringLiteral("sharing-popup"));
}

// The sync-status corner of the translate screen sits above its input dock at every window width,
// never over the send and microphone buttons; on the library page it keeps to the corner.
TEST_F(LibrarySectionScreenTest, TheSyncCapsuleNeverCoversTheInputDock)
{
    openLibrary();
    QQuickWindow *window = loader.window();
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("syncBarSlot")) && item(QStringLiteral("syncCapsule")); }));
    const auto sceneRect = [](QQuickItem *it) { return QRectF(it->mapToScene(QPointF(0, 0)), it->size()); };
    const double libraryBottom = sceneRect(item(QStringLiteral("syncBarSlot"))).bottom();
    // The slot ends 16 above the content's bottom edge, give or take 1: at a height of 760,
    // between 743 and 745.
    EXPECT_NEAR(libraryBottom, window->contentItem()->height() - 16, 1);

    AppSurface(*root).router().setSelectedSidebar(AppSidebar::capture);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("inputDock")); }));
    for (const int width : { 980, 1180, 1600, 2400 }) {
        SCOPED_TRACE(width);
        window->resize(width, 760);
        // A resize takes effect asynchronously, so geometry is read only after the content has the
        // new width.
        ASSERT_TRUE(waitFor([&] { return int(window->contentItem()->width()) == width; }));
        settle();
        (void)window->grabWindow();
        const QRectF capsule = sceneRect(item(QStringLiteral("syncCapsule")));
        const QRectF slot = sceneRect(item(QStringLiteral("syncBarSlot")));
        const QRectF dock = sceneRect(item(QStringLiteral("inputDock")));
        // QRectF::intersects() is false for a rectangle of zero width, so without these two checks
        // an item not yet laid out would pass the overlap test.
        ASSERT_GT(slot.width(), 0);
        ASSERT_GT(dock.width(), 0);
        EXPECT_FALSE(slot.intersects(dock));
        // Stricter than the overlap test: a slot beside the dock would pass that one but fail
        // here. Touching edges, such as bottom 600 and top 600, pass both.
        EXPECT_LE(slot.bottom(), dock.top());
        EXPECT_LE(slot.right(), window->contentItem()->width());
        // Where the capsule stands once shown: the slot's own rectangle.
        EXPECT_EQ(capsule.width(), slot.width());
    }
    // Taken after the loop, so the picture shows the last width, 2400.
    loader.capture(QStringLiteral("capture"));
}

} // namespace
} // namespace lexo
