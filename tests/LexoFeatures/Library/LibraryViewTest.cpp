#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoFeatures/Library/LibraryFakes.h"
#include "LexoFeatures/Library/LibraryScreenState.h"

#include "support/WaitFor.h"
#include "support/fakes/FakeAudioPlayback.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

const LibraryGroupResponse viewInbox = libGroup("g-in", "收集箱", true);
const LibraryGroupResponse viewDaily = libGroup("g-daily", "日常英语");
const LibraryGroupResponse viewTravel = libGroup("g-travel", "旅行 50%2");

const QByteArray libraryScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Library

Rectangle {
    id: root
    required property LibraryViewModel model
    property var importInputs: []
    property var sharedGroups: []
    property int managesOpened: 0
    property var openShare: null
    width: 900
    height: 640
    color: LexoColor.background

    Component {
        id: fakeImport
        Item {
            id: sheet
            required property LibraryViewModel viewModel
            required property string initialInput
            signal dismissed
            Component.onCompleted: root.importInputs = root.importInputs.concat([sheet.initialInput])
        }
    }

    Component {
        id: fakeShare
        Item {
            id: shareSheet
            required property var group
            required property LibraryViewModel viewModel
            signal dismissed
            signal manageRequested
            Component.onCompleted: {
                root.sharedGroups = root.sharedGroups.concat([shareSheet.group.id]);
                root.openShare = shareSheet;
            }
        }
    }

    Component {
        id: fakeManage
        Item {
            required property LibraryViewModel viewModel
            signal dismissed
            Component.onCompleted: root.managesOpened += 1
        }
    }

    LibraryView {
        objectName: "libraryView"
        anchors.fill: parent
        viewModel: root.model
        importSheet: fakeImport
        shareSheet: fakeShare
        manageSharesSheet: fakeManage
    }
}
)";

// Built before the loader and gone after it: the screen never outlives its model.
struct LibraryViewHarness {
    LibraryHarness h;
    FakeAudioPlayback player;
    PlaybackUtterance utterance { player };
    AudioAccentSetting accent { h.defaults };
};

class LibraryViewTest : public LibraryViewHarness, public DesignSystemQmlTest {
protected:
    LibraryViewTest()
    {
        PlaybackUtterance::install(&utterance);
        AudioAccentSetting::install(&accent);
    }
    ~LibraryViewTest() override
    {
        PlaybackUtterance::install(nullptr);
        AudioAccentSetting::install(nullptr);
    }

    QQuickItem *show()
    {
        QQuickItem *root = loader.loadItemText(libraryScene, { { "model", QVariant::fromValue(&h.model) } }, 900, 640);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        return root;
    }
    QQuickItem *item(const char *name) const { return loader.find<QQuickItem>(QString::fromLatin1(name)); }
    // Items and popups alike.
    bool shows(const char *name) const
    {
        QObject *found = loader.find(QString::fromLatin1(name));
        if (auto *asItem = qobject_cast<QQuickItem *>(found))
            return asItem->isVisible();
        return found && found->property("opened").toBool();
    }
    QString textOf(const char *name) const
    {
        QObject *found = loader.find(QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    }
};

TEST_F(LibraryViewTest, NoGroupsShowTheEmptyStateAndNoChips)
{
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows("noGroupsState"); }));
    EXPECT_FALSE(shows("libraryHeader"));
    EXPECT_FALSE(shows("selectChip"));
    capture("noGroups");
}

TEST_F(LibraryViewTest, AFailedFirstLoadShowsTheErrorPanelAndCachedGroupsShowChips)
{
    h.api.failures.insert("fetchGroups", NetworkError::httpStatus(503).clone());
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows("groupsErrorPanel"); }));
    EXPECT_FALSE(shows("noGroupsState"));
    capture("error");

    LibraryHarness cached;
    cached.cache.groupRows = { viewInbox, viewDaily };
    cached.api.failures.insert("fetchGroups", NetworkError::httpStatus(503).clone());
    QmlLoader second;
    LexoIcon::installProvider(second.engine());
    QQuickItem *root = second.loadItemText(libraryScene, { { "model", QVariant::fromValue(&cached.model) } }, 900, 640);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(waitFor([&] { return second.find<QQuickItem>("singleGroupChip")->isVisible(); }));
    EXPECT_FALSE(second.find<QQuickItem>("groupsErrorPanel")->isVisible());
}

TEST_F(LibraryViewTest, APausedCacheReadShowsLoadingNeverAnEmptyState)
{
    h.cache.readGate = LibraryGate {};
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shows("libraryLoading"));
    EXPECT_FALSE(shows("noGroupsState"));
    capture("loading");
    h.cache.readGate->release();
    ASSERT_TRUE(settle()); // the read ends while the fakes live
}

TEST_F(LibraryViewTest, ChipsFollowTheGroupsAndAPickIsRemembered)
{
    h.api.groups = { viewInbox, viewDaily, viewTravel };
    h.api.words.insert(viewDaily.id, { libWord("w1", "apple"), libWord("w2", "banana") });
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows("dropdownGroupChip"); }));
    // The inbox is chosen at launch: the dropdown chip names the first ordered group.
    EXPECT_EQ(h.model.selectedGroupID(), viewInbox.id);
    EXPECT_EQ(item("dropdownGroupChip")->property("label").toString(), viewDaily.name);
    EXPECT_FALSE(h.defaults.contains(LibraryScreenState::lastGroupKey));

    loader.click(item("dropdownGroupChip"));
    ASSERT_TRUE(waitFor([&] { return shows("groupDropdown"); }));
    capture("dropdown");
    loader.click(item("groupDropdownRow:g-travel"), QPointF(30, 12));
    ASSERT_TRUE(waitFor([&] { return h.model.selectedGroupID() == viewTravel.id; }));
    EXPECT_EQ(h.defaults.string(LibraryScreenState::lastGroupKey), viewTravel.id);
    EXPECT_EQ(item("dropdownGroupChip")->property("label").toString(), viewTravel.name);
    ASSERT_TRUE(waitFor([&] { return shows("emptyGroupState"); }));
    EXPECT_EQ(item("emptyGroupState")->property("title").toString(), QStringLiteral("「旅行 50%2」还没有词"));
    capture("emptyGroup");
}

TEST_F(LibraryViewTest, CreateSheetKeepsBlankNamesOutAndSendsTrimmedNames)
{
    h.api.groups = { viewDaily };
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows("newGroupChip"); }));
    loader.click(item("newGroupChip"));
    ASSERT_TRUE(waitFor([&] { return shows("createSheet") || item("createSheet:field") != nullptr; }));
    QQuickItem *confirm = loader.find<QQuickItem>("createSheet:confirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isEnabled());
    loader.type("   ");
    EXPECT_FALSE(confirm->isEnabled());
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.api.count("createGroup:"), 0);
    EXPECT_TRUE(h.api.calls.filter("createGroup").isEmpty());
    loader.type(" 新词库 ");
    EXPECT_TRUE(confirm->isEnabled());
    capture("createSheet");
    loader.click(confirm);
    ASSERT_TRUE(waitFor([&] { return !h.api.calls.filter("createGroup").isEmpty(); }));
    EXPECT_EQ(h.api.calls.filter("createGroup"), QStringList { "createGroup:新词库" });
    ASSERT_TRUE(waitFor([&] { return h.model.selectedGroupID() == QStringLiteral("new-新词库"); }));
    EXPECT_EQ(h.defaults.string(LibraryScreenState::lastGroupKey), QStringLiteral("new-新词库"));
}

TEST_F(LibraryViewTest, ListSelectionAndTheToolbar)
{
    h.api.groups = { viewDaily, viewTravel };
    h.api.words.insert(viewDaily.id, { libWord("w1", "apple"), libWord("w2", "banana"), libWord("w3", "cherry") });
    h.defaults.setValue(LibraryScreenState::lastGroupKey, viewDaily.id);
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows("wordList") && item("wordCard:w3") != nullptr; }));
    capture("list");
    h.model.toggleExpand(QStringLiteral("w1"));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(h.model.isDetailStreaming());
    ASSERT_EQ(h.preview.streams.size(), 1);
    h.preview.streams[0].push(PreviewStreamEvent::field(
        PreviewFieldName(PreviewFieldName::Kind::exampleSentence), QStringLiteral("An apple a day.")));
    ASSERT_TRUE(settle());
    capture("streaming");
    h.model.collapseDetail();
    // The first row has no hairline above it.
    QList<bool> hairlines;
    for (const char *name : { "wordCard:w1", "wordCard:w2" }) {
        QQuickItem *card = item(name);
        QQuickItem *row = card->parentItem();
        hairlines.append(row->childItems().first()->isVisible());
    }
    EXPECT_EQ(hairlines, (QList<bool> { false, true }));

    ASSERT_TRUE(shows("selectChip"));
    loader.click(item("selectChip"));
    ASSERT_TRUE(waitFor([&] { return shows("selectionBar"); }));
    EXPECT_FALSE(shows("selectChip"));
    EXPECT_EQ(textOf("selectionTitle"), QStringLiteral("选择词语"));
    EXPECT_FALSE(item("batchMoveButton")->isEnabled());
    EXPECT_FALSE(item("batchDeleteButton")->isEnabled());

    loader.click(item("wordCard:w1"));
    EXPECT_EQ(textOf("selectionTitle"), QStringLiteral("已选 1 个"));
    loader.click(item("wordCard:w3"), std::nullopt, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(h.model.selectedWordIDs(), (QSet<QString> { "w1", "w2", "w3" }));
    EXPECT_EQ(item("selectAllButton")->property("label").toString(), QStringLiteral("取消全选"));
    capture("selecting");
    loader.click(item("selectAllButton"));
    EXPECT_TRUE(h.model.selectedWordIDs().isEmpty());
    EXPECT_TRUE(h.model.isSelecting());

    loader.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(h.model.selectedWordIDs().size(), 3);
    loader.click(item("batchDeleteButton"));
    ASSERT_TRUE(waitFor([&] { return shows("batchRemoveAlert"); }));
    EXPECT_EQ(textOf("batchRemoveAlert:title"), QStringLiteral("从「日常英语」移除 3 个词？"));
    capture("alert");
    loader.key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !shows("batchRemoveAlert"); }));
    EXPECT_EQ(h.model.currentWords().size(), 3);
    loader.key(Qt::Key_Escape);
    EXPECT_FALSE(h.model.isSelecting());
}

TEST_F(LibraryViewTest, AFailedMutationShowsItsMessage)
{
    h.api.groups = { viewDaily, viewTravel };
    h.api.words.insert(viewDaily.id, { libWord("w1", "apple") });
    h.defaults.setValue(LibraryScreenState::lastGroupKey, viewDaily.id);
    h.api.failures.insert("moveWords", NetworkError::httpStatus(500).clone());
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return item("wordCard:w1") != nullptr; }));
    h.model.enterSelection(QStringLiteral("w1"));
    loader.click(item("batchMoveButton"));
    ASSERT_TRUE(waitFor([&] { return item("batchMoveSheet:g-travel") != nullptr; }));
    EXPECT_EQ(loader.find("batchMoveSheet:g-daily"), nullptr); // never the shown group
    loader.click(item("batchMoveSheet:g-travel"));
    ASSERT_TRUE(waitFor([&] { return shows("operationFailedAlert"); }));
    EXPECT_EQ(textOf("operationFailedAlert:message"), NetworkError::httpStatus(500).userMessage());
    EXPECT_EQ(libIDs(h.model.currentWords()), QStringList { "w1" });
    EXPECT_TRUE(h.model.isSelecting());
}

TEST_F(LibraryViewTest, ASharedLinkOpensTheImportSheetOnce)
{
    h.api.groups = { viewDaily };
    h.model.setPendingShareSlug(QStringLiteral("SLUG1"));
    QQuickItem *root = show();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(waitFor([&] { return root->property("importInputs").toStringList().size() == 1; }));
    EXPECT_EQ(root->property("importInputs").toStringList(), QStringList { "SLUG1" });
    EXPECT_FALSE(h.model.pendingShareSlug());
    ASSERT_TRUE(settle());
    EXPECT_EQ(root->property("importInputs").toStringList().size(), 1);
}

TEST_F(LibraryViewTest, TheShareEntryOpensTheShareSheetWhichOpensManage)
{
    h.api.groups = { viewDaily, viewTravel };
    QQuickItem *root = show();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(waitFor([&] { return shows("dropdownGroupChip"); }));
    loader.click(item("dropdownGroupChip"));
    ASSERT_TRUE(waitFor([&] { return shows("groupDropdown"); }));
    QQuickItem *menu = nullptr;
    ASSERT_TRUE(waitFor([&] { return (menu = item("groupDropdownRowMenu")) != nullptr; }));
    loader.click(menu);
    ASSERT_TRUE(loader.waitForProperty(menu, "isPresented", true));
    // The menu is keyboard-reachable: the first entry is the share entry.
    loader.key(Qt::Key_Down);
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return root->property("sharedGroups").toStringList().size() == 1; }));
    EXPECT_FALSE(shows("groupDropdown"));
    QObject *sheet = root->property("openShare").value<QObject *>();
    ASSERT_NE(sheet, nullptr);
    QMetaObject::invokeMethod(sheet, "manageRequested");
    ASSERT_TRUE(waitFor([&] { return root->property("managesOpened").toInt() == 1; }));
}

} // namespace
} // namespace lexo::test
