#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Library/LibraryFakes.h"
#include "LexoFeatures/Library/LibraryScreenState.h"
#include "LexoFeatures/Sharing/SharingFakes.h"

#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "support/SampleSentence.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeAudioPlayback.h"

#include <QAccessible>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QPointingDevice>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace lexo::test {
namespace {

const LibraryGroupResponse viewInbox = libGroup("g-in", "收集箱", true);
const LibraryGroupResponse viewDaily = libGroup("g-daily", "日常英语");
const LibraryGroupResponse viewTravel = libGroup("g-travel", "旅行 50%2");

const QByteArray libraryScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Library
import Lexo.Features.Sharing

Rectangle {
    id: root
    required property LibraryViewModel model
    property LibrarySharing sharing: null
    property var tagInputs: []
    property var spoken: []
    property var importInputs: []
    property var sharedGroups: []
    property int managesOpened: 0
    property var openShare: null
    // A black band under the screen: whatever floats over it must not let it show through.
    property bool blackBand: false
    width: 900
    height: 640
    color: LexoColor.background

    Rectangle {
        objectName: "blackBand"
        anchors.fill: parent
        visible: root.blackBand
        color: "black"
    }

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

    Component {
        id: fakeTags
        Item {
            id: tagSheet
            required property var wordTags
            required property string contentType
            signal dismissed
            Component.onCompleted: root.tagInputs = root.tagInputs.concat([
                tagSheet.contentType + ":" + tagSheet.wordTags.map(tag => tag.listKey).join(",")])
        }
    }

    LibraryView {
        objectName: "libraryView"
        anchors.fill: parent
        viewModel: root.model
        sharing: root.sharing
        tagSystemsSheet: fakeTags
        onSpeak: text => root.spoken = root.spoken.concat([text])
        importSheet: fakeImport
        shareSheet: fakeShare
        manageSharesSheet: fakeManage
    }
}
)";

// A word with a gloss and pronunciation, a phrase with a frequency band, and a sentence with a band
// (never shown) and stress marks.
QList<LibraryWordResponse> viewWords()
{
    LibraryWordResponse apple = libWord("w1", "apple");
    apple.meanings = QList<LibraryMeaning> { { QStringLiteral("n."), QStringLiteral("苹果；苹果树"), 0 } };
    apple.pronunciation = Pronunciation::string(QStringLiteral("/ˈæp.əl/"));
    apple.frequency = QStringLiteral("LONGMAN_S2");
    LibraryWordResponse phrase = libWord("w2", "take off");
    phrase.contentType = QStringLiteral("phrase");
    phrase.primaryTranslation = QStringLiteral("起飞；脱下");
    phrase.frequency = QStringLiteral("LONGMAN_W1");
    LibraryWordResponse sentence = libWord("w3", "Could you give me a hand?");
    sentence.contentType = QStringLiteral("SENTENCE");
    sentence.primaryTranslation = QStringLiteral("你能帮我一下吗？");
    sentence.frequency = QStringLiteral("LONGMAN_S1");
    sentence.stressTokens = QList<StressToken> { { false, QStringLiteral("Could") }, { false, QStringLiteral("you") },
        { true, QStringLiteral("give") }, { false, QStringLiteral("me") }, { false, QStringLiteral("a") },
        { true, QStringLiteral("hand?") } };
    return { apple, phrase, sentence };
}

// Built before the loader and gone after it: the screen never outlives its model.
struct LibraryViewHarness {
    LibraryHarness h;
    FakeAudioPlayback player;
    PlaybackUtterance utterance { player };
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    AudioAccentSetting accent { h.defaults };
    SingletonInstallation<AudioAccentSetting> accentInstalled { accent };
    FakeSharing sharing { nullptr };
};

class LibraryViewTest : public LibraryViewHarness, public DesignSystemQmlTest {
protected:
    QQuickItem *show()
    {
        QQuickItem *root = loader.loadItemText(libraryScene,
            { { "model", QVariant::fromValue(&h.model) }, { "sharing", QVariant::fromValue<QObject *>(&sharing) } },
            900, 640);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        return root;
    }
    QQuickItem *item(const char *name) const { return loader.find<QQuickItem>(QString::fromLatin1(name)); }
    // Shows the daily group holding `words`, in a window tall enough for every card.
    QQuickItem *showDailyWordsTall(const QList<LibraryWordResponse> &words)
    {
        h.api.groups = { viewDaily };
        h.api.words.insert(viewDaily.id, words);
        h.defaults.setValue(LibraryPreferences::lastGroupKey, viewDaily.id);
        QQuickItem *root = loader.loadItemText(libraryScene,
            { { "model", QVariant::fromValue(&h.model) }, { "sharing", QVariant::fromValue<QObject *>(&sharing) } },
            900, 1000);
        if (root)
            root->setHeight(1000);
        return root;
    }
    // Shows the daily group holding `count` words "w0", "w1", … of the frequency S1, each with the
    // senses `meaningsOf` gives it; true once the card of "w1" is made.
    bool showNumberedDailyWords(int count, const std::function<QList<LibraryMeaning>(int index)> &meaningsOf)
    {
        QList<LibraryWordResponse> words;
        for (int index = 0; index < count; ++index) {
            LibraryWordResponse word = libWord(QStringLiteral("w%1").arg(index), QStringLiteral("word %1").arg(index));
            word.meanings = meaningsOf(index);
            word.frequency = QStringLiteral("LONGMAN_S1");
            words.append(word);
        }
        h.api.groups = { viewDaily };
        h.api.words.insert(viewDaily.id, words);
        h.defaults.setValue(LibraryPreferences::lastGroupKey, viewDaily.id);
        return show() != nullptr && waitFor([&] { return item("wordCard:w1") != nullptr; });
    }
    // Items and popups alike.
    bool shows(const char *name) const
    {
        QObject *found = loader.find(QString::fromLatin1(name));
        if (auto *asItem = qobject_cast<QQuickItem *>(found))
            return asItem->isVisible();
        return found && found->property("opened").toBool();
    }
    // The group names a shown picker offers, top to bottom.
    QStringList pickerOffers() const
    {
        QStringList names;
        for (QQuickItem *row : visibleBelow(loader.window()->contentItem(), QStringLiteral("groupPickerSystemRow")))
            names.append(row->property("group").toMap().value(QStringLiteral("name")).toString());
        for (QQuickItem *row : visibleBelow(loader.window()->contentItem(), QStringLiteral("groupPickerRow")))
            names.append(row->property("group").toMap().value(QStringLiteral("name")).toString());
        return names;
    }
    QQuickItem *pickerRow(const QString &name) const
    {
        for (const char *kind : { "groupPickerSystemRow", "groupPickerRow" }) {
            for (QQuickItem *row : visibleBelow(loader.window()->contentItem(), QString::fromLatin1(kind))) {
                if (row->property("group").toMap().value(QStringLiteral("name")).toString() == name)
                    return row;
            }
        }
        return nullptr;
    }
    QQuickItem *inCard(const char *card, const char *name) const
    {
        const QList<QQuickItem *> found = visibleBelow(item(card), QString::fromLatin1(name));
        return found.isEmpty() ? nullptr : found.first();
    }
    // Lets bindings, polish and rendering run, so a click lands where the item now is.
    void render() const
    {
        settle();
        (void)loader.window()->grabWindow();
    }
    // The grey level of the window's pixel at `at` in `item`'s coordinates.
    int greyAt(QQuickItem *item, QPointF at) const
    {
        const QImage image = loader.window()->grabWindow();
        const QPointF scene = item->mapToScene(at) * loader.window()->effectiveDevicePixelRatio();
        return qGray(image.pixel(scene.toPoint()));
    }
    // Moves the pointer onto `card`, near its top trailing corner where no control lies, as a user
    // reaching for the card does: the card makes its live parts.
    void pointAt(const char *card) const
    {
        QQuickItem *target = item(card);
        ASSERT_NE(target, nullptr) << card;
        render();
        const QPointF at = target->mapToScene(QPointF(target->width() - 24, 12));
        QTest::mouseMove(loader.window(), at.toPoint());
    }
    // The item that shows a card's headword: the live one, or the still face's.
    static QQuickItem *headwordOf(QQuickItem *card)
    {
        const QList<QQuickItem *> live = visibleBelow(card, QStringLiteral("clusterHero"));
        const QList<QQuickItem *> still = visibleBelow(card, QStringLiteral("stillHero"));
        return !live.isEmpty() ? live.first() : still.isEmpty() ? nullptr : still.first();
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
    QElapsedTimer sinceShown;
    sinceShown.start();
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(settle());
    const int delayMs = item("libraryView")->property("loadingShowDelayMs").toInt();
    ASSERT_GT(delayMs, 0);
    // The spinner waits a moment before it shows.
    if (sinceShown.elapsed() < delayMs) {
        EXPECT_FALSE(shows("libraryLoading"));
    }
    ASSERT_TRUE(waitFor([&] { return shows("libraryLoading"); }));
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(sinceShown.elapsed(), delayMs * 9 / 10);
    EXPECT_FALSE(shows("noGroupsState"));
    capture("loading");
    h.cache.readGate->release();
    ASSERT_TRUE(settle()); // the read ends while the fakes live
}

// Opening a group whose words come at once draws its rows without a spinner frame between; words
// held back show the spinner once the wait is over, and hide it when they come.
TEST_F(LibraryViewTest, OpeningAGroupShowsTheSpinnerOnlyForALoadThatLasts)
{
    for (const bool held : { false, true }) {
        SCOPED_TRACE(held);
        LibraryViewHarness fresh;
        QmlLoader screen;
        LexoIcon::installProvider(screen.engine());
        fresh.h.api.groups = { viewDaily, viewTravel };
        fresh.h.api.words.insert(viewDaily.id, viewWords());
        fresh.h.api.words.insert(viewTravel.id, { libWord("t1", "ticket") });
        fresh.h.defaults.setValue(LibraryPreferences::lastGroupKey, viewDaily.id);
        QQuickItem *root
            = screen.loadItemText(libraryScene, { { "model", QVariant::fromValue(&fresh.h.model) } }, 900, 640);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(waitFor([&] { return screen.find<QQuickItem>("wordCard:w1") != nullptr; }));
        ASSERT_TRUE(settle());
        auto *loading = screen.find<QQuickItem>(QStringLiteral("libraryLoading"));
        ASSERT_NE(loading, nullptr);
        const int delayMs
            = screen.find<QQuickItem>(QStringLiteral("libraryView"))->property("loadingShowDelayMs").toInt();
        int spinnerShown = 0;
        QObject::connect(
            loading, &QQuickItem::visibleChanged, loading, [&] { spinnerShown += loading->isVisible() ? 1 : 0; });
        if (held)
            fresh.h.api.gates.insert(QStringLiteral("fetchWords"), LibraryGate {});

        QElapsedTimer sinceClick;
        sinceClick.start();
        fresh.h.model.selectGroup(viewTravel.id);
        if (held) {
            ASSERT_TRUE(waitFor([&] { return loading->isVisible(); }));
            EXPECT_GE(sinceClick.elapsed(), delayMs * 9 / 10);
            fresh.h.api.gates.value(QStringLiteral("fetchWords")).release();
        }
        ASSERT_TRUE(waitFor([&] { return screen.find<QQuickItem>("wordCard:t1") != nullptr; }));
        const qint64 wordsAfterMs = sinceClick.elapsed();
        EXPECT_FALSE(loading->isVisible());
        // Past the wait, the spinner stays away: its delay no longer runs once the words are in.
        auto *delay = screen.find<QObject>(QStringLiteral("libraryLoadingDelay"));
        ASSERT_NE(delay, nullptr);
        EXPECT_FALSE(delay->property("running").toBool());
        EXPECT_FALSE(loading->isVisible());
        // Words that came within the wait (on a machine too busy they may not) drew no spinner.
        if (held || wordsAfterMs < delayMs) {
            EXPECT_EQ(spinnerShown, held ? 1 : 0);
        }
    }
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
    EXPECT_FALSE(h.defaults.contains(LibraryPreferences::lastGroupKey));

    loader.click(item("dropdownGroupChip"));
    ASSERT_TRUE(waitFor([&] { return shows("groupDropdown"); }));
    capture("dropdown");
    loader.click(item("groupDropdownRow:g-travel"), QPointF(30, 12));
    ASSERT_TRUE(waitFor([&] { return h.model.selectedGroupID() == viewTravel.id; }));
    EXPECT_EQ(h.defaults.string(LibraryPreferences::lastGroupKey), viewTravel.id);
    EXPECT_EQ(item("dropdownGroupChip")->property("label").toString(), viewTravel.name);
    ASSERT_TRUE(waitFor([&] { return shows("emptyGroupState"); }));
    EXPECT_EQ(item("emptyGroupState")->property("title").toString(), QStringLiteral("「旅行 50%2」还没有词"));
    capture("emptyGroup");
}

// The group dropdown and the selection toolbar float over the page: drawn over a black band, their
// surfaces stay the light surface colour. The dropdown's rows carry their menus ("⋯", a context menu
// whose "重命名" has its icon) without a QML warning.
TEST_F(LibraryViewTest, FloatingSurfacesAreOpaqueOverABlackBand)
{
    h.api.groups = { viewInbox, viewDaily, viewTravel };
    h.api.words.insert(viewDaily.id, viewWords());
    h.defaults.setValue(LibraryPreferences::lastGroupKey, viewDaily.id);
    QQuickItem *root = show();
    ASSERT_NE(root, nullptr);
    root->setProperty("blackBand", true);
    ASSERT_TRUE(waitFor([&] { return shows("dropdownGroupChip") && item("wordCard:w3") != nullptr; }));
    render();

    loader.click(item("dropdownGroupChip"));
    ASSERT_TRUE(waitFor([&] { return shows("groupDropdown") && item("groupDropdownRow:g-travel") != nullptr; }));
    render();
    QQuickItem *surface = nullptr;
    for (QQuickItem *candidate : visibleBelow(loader.window()->contentItem(), QStringLiteral("popoverSurface"))) {
        if (candidate->height() > 60)
            surface = candidate;
    }
    ASSERT_NE(surface, nullptr);
    // The left padding of the panel, beside the rows, and its middle below the last row.
    EXPECT_GT(greyAt(surface, QPointF(4, surface->height() / 2)), 200);
    EXPECT_GT(greyAt(surface, QPointF(surface->width() / 2, surface->height() - 3)), 200);
    EXPECT_FALSE(visibleBelow(loader.window()->contentItem(), QStringLiteral("groupDropdownRowMenu")).isEmpty());
    capture("dropdownOverBlack");

    QQuickItem *travel = item("groupDropdownRow:g-travel");
    loader.click(travel, QPointF(40, travel->height() / 2), Qt::RightButton);
    QObject *menu = travel->parentItem()->findChild<QObject *>(QStringLiteral("groupDropdownContextMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(loader.waitForProperty(menu, "opened", true));
    ASSERT_TRUE(loader.waitForProperty(menu, "opacity", 1.0));
    QQuickItem *rename = menu->findChild<QQuickItem *>(QStringLiteral("nativeMenuItem:重命名"));
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->property("symbol").toString(), QStringLiteral("pencil"));
    render();
    capture("groupContextMenu");
    QMetaObject::invokeMethod(menu, "close");
    ASSERT_TRUE(loader.waitForProperty(menu, "visible", false));
    QMetaObject::invokeMethod(loader.find("groupPopover"), "close");
    ASSERT_TRUE(waitFor([&] { return !shows("groupDropdown"); }));

    ASSERT_TRUE(shows("selectChip"));
    loader.click(item("selectChip"));
    ASSERT_TRUE(waitFor([&] { return shows("selectionBar"); }));
    render();
    QQuickItem *bar = item("selectionBarSurface");
    ASSERT_NE(bar, nullptr);
    // Between the title and the first button, where only the surface is drawn.
    QQuickItem *title = item("selectionTitle");
    const QPointF gap = bar->mapFromItem(title, QPointF(title->width() + 6, title->height() / 2));
    EXPECT_GT(greyAt(bar, gap), 200);
    EXPECT_GT(greyAt(bar, QPointF(bar->width() / 2, 3)), 200);
    capture("selectionBarOverBlack");
}

// The only group's chip opens its context menu with a right click: share, rename and delete, each
// with its icon and its label in line with the others, as the dropdown row's menu draws them.
TEST_F(LibraryViewTest, TheSingleChipsMenuDrawsEveryEntryWithItsIconInLine)
{
    h.api.groups = { viewInbox, viewDaily };
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows("singleGroupChip"); }));
    render();
    loader.click(item("singleGroupChip"), std::nullopt, Qt::RightButton);
    QObject *menu = loader.find("singleGroupMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(loader.waitForProperty(menu, "opened", true));
    ASSERT_TRUE(loader.waitForProperty(menu, "opacity", 1.0));
    render();
    capture("singleChipMenu");
    const struct {
        const char *key;
        const char *symbol;
    } entries[] = { { "common.shareGroup", "square.and.arrow.up" }, { "common.rename", "pencil" },
        { "common.deleteGroupEllipsis", "trash" } };
    std::optional<qreal> labelsLeft;
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.key);
        const QString title = LexoTexts::string(QString::fromLatin1(entry.key));
        auto *row = menu->findChild<QQuickItem *>(QStringLiteral("nativeMenuItem:") + title);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->property("symbol").toString(), QString::fromLatin1(entry.symbol));
        const QList<QQuickItem *> labels = visibleItemsWith(row, "Text", "text", QVariant(title));
        ASSERT_EQ(labels.size(), 1);
        const qreal left = labels.first()->mapToScene(QPointF()).x();
        if (!labelsLeft)
            labelsLeft = left;
        EXPECT_EQ(left, *labelsLeft) << "the label is out of line with the first entry's";
    }
    QMetaObject::invokeMethod(menu, "close");
    ASSERT_TRUE(loader.waitForProperty(menu, "visible", false));
}

// The only group's chip carries a ▾ that the keyboard reaches: Tab comes to it after the chip, Return
// opens the group's menu, and its rename and delete are chosen with the arrows and Return, again
// and again.
TEST_F(LibraryViewTest, TheSingleChipsMenuIsReachedByTheKeyboard)
{
    h.api.groups = { viewInbox, viewDaily };
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows("singleGroupChip"); }));
    render();
    QQuickItem *menu = item("singleGroupMenuButton");
    ASSERT_NE(menu, nullptr);
    QQuickItem *chip = item("singleGroupChip");
    // The ▾ is drawn at the chip's end, where the button lies.
    EXPECT_EQ(chip->property("trailingSymbol").toString(), QStringLiteral("chevron.down"));
    const QRectF button = menu->mapRectToItem(chip, QRectF(0, 0, menu->width(), menu->height()));
    EXPECT_NEAR(button.right(), chip->width(), 0.5);
    EXPECT_TRUE(QRectF(0, 0, chip->width(), chip->height()).contains(button));
    auto *trigger = menu->findChild<QQuickItem *>(QStringLiteral("menuTrigger"));
    ASSERT_NE(trigger, nullptr);
    const auto tabTo = [&](QQuickItem *target) {
        for (int step = 0; step < 12 && !target->hasActiveFocus(); ++step)
            loader.key(Qt::Key_Tab);
        return target->hasActiveFocus();
    };
    ASSERT_TRUE(tabTo(chip));
    loader.key(Qt::Key_Tab);
    EXPECT_TRUE(trigger->hasActiveFocus()) << "the ▾ follows its chip";
    const struct {
        const char *entry;
        const char *opens;
        // What cancels it.
        const char *cancel;
    } choices[] = { { "common.rename", "renameSheet", "renameSheet:cancel" },
        { "common.deleteGroupEllipsis", "deleteGroupAlert", "deleteGroupAlert:取消" } };
    for (int round = 0; round < 3; ++round) {
        for (const auto &choice : choices) {
            SCOPED_TRACE(
                QStringLiteral("%1, round %2").arg(QString::fromLatin1(choice.entry)).arg(round).toStdString());
            ASSERT_TRUE(tabTo(trigger));
            loader.key(Qt::Key_Return);
            ASSERT_TRUE(waitFor([&] { return menu->property("isPresented").toBool(); }));
            render();
            if (round == 0)
                capture(QStringLiteral("singleChipMenuByKeys-%1").arg(QString::fromLatin1(choice.opens)));
            const QString title = LexoTexts::string(QString::fromLatin1(choice.entry));
            for (int step = 0; step < 6 && menu->property("highlighted").toString() != title; ++step)
                loader.key(Qt::Key_Down);
            ASSERT_EQ(menu->property("highlighted").toString(), title);
            loader.key(Qt::Key_Return);
            ASSERT_TRUE(waitFor([&] { return shows(choice.opens); })) << choice.opens;
            EXPECT_FALSE(menu->property("isPresented").toBool());
            render();
            ASSERT_NE(loader.find<QQuickItem>(QString::fromUtf8(choice.cancel)), nullptr) << choice.cancel;
            loader.click(loader.find<QQuickItem>(QString::fromUtf8(choice.cancel)));
            ASSERT_TRUE(waitFor([&] { return !shows(choice.opens); })) << choice.opens;
            render();
        }
    }
    EXPECT_EQ(h.api.calls.count("deleteGroup:g-daily"), 0);
}

// Deleting a word counts it out of its group's chip at once, and the count stays what the server
// says.
TEST_F(LibraryViewTest, TheChipCountFollowsADeletedWord)
{
    LibraryGroupResponse travel = libGroup("g-travel", "出国旅行");
    travel.count = LibraryGroupResponse::WordCount { 2 };
    h.api.groups = { viewInbox, viewDaily, travel };
    h.api.words.insert(travel.id, { libWord("w1", "passport"), libWord("w2", "luggage") });
    h.defaults.setValue(LibraryPreferences::lastGroupKey, travel.id);
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return item("wordCard:w2") != nullptr && shows("dropdownGroupChip"); }));
    render();
    EXPECT_EQ(item("dropdownGroupChip")->property("countText").toString(), QStringLiteral("2"));
    capture("before");

    loader.click(item("wordCard:w1"), QPointF(40, 20), Qt::RightButton);
    QObject *menu = loader.find("wordCard:w1")->findChild<QObject *>(QStringLiteral("wordCardContextMenu"));
    ASSERT_TRUE(loader.waitForProperty(menu, "opened", true));
    ASSERT_TRUE(loader.waitForProperty(menu, "opacity", 1.0));
    render();
    // The server's count once the word is gone.
    h.api.groups[2].count = LibraryGroupResponse::WordCount { 1 };
    loader.click(menu->findChild<QQuickItem *>(QStringLiteral("nativeMenuItem:从词库移除…")));
    ASSERT_TRUE(waitFor([&] { return shows("deleteWordAlert"); }));
    render();
    loader.click(loader.find<QQuickItem>(QString::fromUtf8("deleteWordAlert:删除")));
    ASSERT_TRUE(waitFor([&] { return h.api.count("deleteWord:g-travel/w1") == 1; }));
    ASSERT_TRUE(waitFor([&] { return libIDs(h.model.currentWords()) == QStringList { "w2" }; }));
    EXPECT_EQ(item("dropdownGroupChip")->property("countText").toString(), QStringLiteral("1"));
    ASSERT_TRUE(waitFor([&] { return h.api.calls.count("fetchGroups") >= 2; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(item("dropdownGroupChip")->property("countText").toString(), QStringLiteral("1"));
    render();
    capture("after");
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
    EXPECT_EQ(h.defaults.string(LibraryPreferences::lastGroupKey), QStringLiteral("new-新词库"));
}

TEST_F(LibraryViewTest, ListSelectionAndTheToolbar)
{
    h.api.groups = { viewDaily, viewTravel };
    h.api.words.insert(viewDaily.id, viewWords());
    h.defaults.setValue(LibraryPreferences::lastGroupKey, viewDaily.id);
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows("wordList") && item("wordCard:w3") != nullptr; }));
    ASSERT_TRUE(settle());
    capture("list");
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
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w3", "wordCardCircleFill")->opacity() == 1.0; }));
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

// `count` words w0, w1, … of one sense, a pronunciation and a frequency band, as most saved words are.
QList<LibraryWordResponse> oneSenseWords(int count)
{
    QList<LibraryWordResponse> words;
    for (int index = 0; index < count; ++index) {
        LibraryWordResponse word = libWord(QStringLiteral("w%1").arg(index), QStringLiteral("word %1").arg(index));
        word.meanings = QList<LibraryMeaning> { { QStringLiteral("n."), QStringLiteral("单词；话语"), 0 } };
        word.pronunciation = Pronunciation::string(QStringLiteral("/wɜːd/"));
        word.frequency = QStringLiteral("LONGMAN_S1");
        words.append(word);
    }
    return words;
}

// Opening a long group builds the cards its first frame shows and no more: rows below the window
// wait until a scroll brings them in.
TEST_F(LibraryViewTest, OpeningALongGroupBuildsOnlyTheCardsInTheWindow)
{
    h.api.groups = { viewDaily, viewTravel };
    h.api.words.insert(viewDaily.id, viewWords());
    h.api.words.insert(viewTravel.id, oneSenseWords(50));
    h.defaults.setValue(LibraryPreferences::lastGroupKey, viewDaily.id);
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return item("wordCard:w3") != nullptr; }));
    render();

    h.model.selectGroup(viewTravel.id);
    ASSERT_TRUE(waitFor([&] { return item("wordCard:w0") != nullptr; }));
    render();
    QQuickItem *list = item("wordList");
    auto *content = list->property("contentItem").value<QQuickItem *>();
    QStringList inWindow;
    QStringList below;
    for (QQuickItem *row : content->childItems()) {
        for (QQuickItem *card : row->childItems()) {
            if (!card->objectName().startsWith(u"wordCard:") || card->property("inPool").toBool())
                continue;
            (row->y() < list->property("contentY").toDouble() + list->height() ? inWindow : below)
                .append(card->objectName().mid(9));
        }
    }
    EXPECT_GE(inWindow.size(), 3);
    EXPECT_TRUE(below.isEmpty()) << below.join(u' ').toStdString();
}

// A list makes and draws many still cards at once, and every item of one costs its making and its
// nodes on every frame: a still card is made of few items, hidden ones included.
TEST_F(LibraryViewTest, AStillCardIsMadeOfFewItems)
{
    h.api.groups = { viewDaily };
    h.api.words.insert(viewDaily.id, oneSenseWords(3));
    h.defaults.setValue(LibraryPreferences::lastGroupKey, viewDaily.id);
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return item("wordCard:w1") != nullptr; }));
    render();
    QQuickItem *card = item("wordCard:w1");
    ASSERT_NE(inCard("wordCard:w1", "wordCardStill"), nullptr);
    ASSERT_NE(inCard("wordCard:w1", "stillPronunciation"), nullptr);
    // The card, its inside, the still face and the face's parts: 24, of which 18 drawn.
    EXPECT_LE(itemCount(card, false), 24) << itemCount(card, true) << " visible";
}

// The list hands the cards of rows scrolled out to rows scrolled in. A card given a new row shows
// that row's word, expansion and selection at once: nothing of the row it showed before, and no
// fade from its old selection mark.
TEST_F(LibraryViewTest, ScrolledInRowsReuseCardsThatShowOnlyTheirOwnRow)
{
    // One or two senses, each naming its word.
    ASSERT_TRUE(showNumberedDailyWords(40, [](int index) {
        QList<LibraryMeaning> meanings;
        for (int sense = 0; sense <= index % 2; ++sense)
            meanings.append({ QStringLiteral("n."), QStringLiteral("单词%1-%2").arg(index).arg(sense), sense });
        return meanings;
    }));
    render();
    QQuickItem *list = item("wordList");
    ASSERT_NE(list, nullptr);
    // The senses a card shows, live or still, top to bottom.
    const auto sensesOf = [](QQuickItem *card) {
        QStringList senses;
        for (const char *name : { "senseTranslation", "stillSenseTranslation" }) {
            for (QQuickItem *sense : visibleBelow(card, QString::fromLatin1(name)))
                senses.append(sense->property("text").toString());
        }
        return senses;
    };

    // Each card object with the row it showed first; a card seen later on another row was reused.
    QHash<QQuickItem *, std::pair<QPointer<QQuickItem>, QString>> firstRowOf;
    bool reused = false;
    const auto checkShownCards = [&](const QString &expandedID, const QSet<QString> &selectedIDs) {
        auto *content = list->property("contentItem").value<QQuickItem *>();
        int checked = 0;
        const double top = list->property("contentY").toDouble();
        for (QQuickItem *row : content->childItems()) {
            // Rows in the window.
            if (!row->isVisible() || row->y() + row->height() <= top || row->y() >= top + list->height())
                continue;
            for (QQuickItem *card : row->childItems()) {
                // A card kept aside for reuse stays where it was last shown, undrawn, as it was.
                if (!card->objectName().startsWith(u"wordCard:") || card->property("inPool").toBool())
                    continue;
                ++checked;
                const QString id = card->objectName().mid(9);
                SCOPED_TRACE(id.toStdString());
                QQuickItem *hero = headwordOf(card);
                ASSERT_NE(hero, nullptr);
                EXPECT_EQ(hero->property("text").toString(), QStringLiteral("word ") + id.mid(1));
                QStringList senses;
                for (int sense = 0; sense <= id.mid(1).toInt() % 2; ++sense)
                    senses.append(QStringLiteral("单词%1-%2").arg(id.mid(1)).arg(sense));
                EXPECT_EQ(sensesOf(card), senses);
                EXPECT_EQ(!visibleBelow(card, QStringLiteral("wordCardDetail")).isEmpty(), id == expandedID);
                const bool selecting = h.model.isSelecting();
                EXPECT_EQ(!visibleBelow(card, QStringLiteral("wordCardCircle")).isEmpty(), selecting);
                EXPECT_EQ(
                    !visibleBelow(card, QStringLiteral("wordCardSelectedTint")).isEmpty(), selectedIDs.contains(id));
                if (selecting) {
                    const QList<QQuickItem *> fill = visibleBelow(card, QStringLiteral("wordCardCircleFill"));
                    ASSERT_EQ(fill.size(), 1);
                    EXPECT_EQ(fill.first()->opacity(), selectedIDs.contains(id) ? 1.0 : 0.0);
                }
                auto seen = firstRowOf.find(card);
                if (seen == firstRowOf.end() || seen->first.isNull())
                    firstRowOf.insert(card, { QPointer<QQuickItem>(card), id });
                else if (seen->second != id)
                    reused = true;
            }
        }
        EXPECT_GT(checked, 3);
    };
    // Drags the scroll bar's handle to one end of the list and back, the shown cards checked at
    // every step of the drag.
    QQuickItem *scrollBar = nullptr;
    for (QQuickItem *child : list->findChildren<QQuickItem *>()) {
        if (QByteArray(child->metaObject()->className()).contains("ScrollBar"))
            scrollBar = child;
    }
    ASSERT_NE(scrollBar, nullptr);
    const auto scrollThrough = [&](const QString &expandedID, const QSet<QString> &selectedIDs) {
        for (const bool down : { true, false }) {
            auto *handle = scrollBar->property("contentItem").value<QQuickItem *>();
            ASSERT_NE(handle, nullptr);
            QPointF at = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2));
            QTest::mousePress(loader.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
            for (int step = 0; step < 200 && !list->property(down ? "atYEnd" : "atYBeginning").toBool(); ++step) {
                at.ry() += down ? 6 : -6;
                QTest::mouseMove(loader.window(), at.toPoint());
                render();
                checkShownCards(expandedID, selectedIDs);
                if (::testing::Test::HasFailure())
                    break;
            }
            QTest::mouseRelease(loader.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
            if (::testing::Test::HasFailure())
                return;
            EXPECT_TRUE(list->property(down ? "atYEnd" : "atYBeginning").toBool());
        }
    };

    // The second word expanded: its detail, on its own card only.
    h.model.toggleExpand(QStringLiteral("w1"));
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w1", "wordCardDetail") != nullptr; }));
    scrollThrough(QStringLiteral("w1"), {});
    h.model.toggleExpand(QStringLiteral("w1"));
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w1", "wordCardDetail") == nullptr; }));

    // Selecting every third word: the tint and a full circle on those, an empty circle elsewhere.
    QSet<QString> selected;
    h.model.enterSelection(QStringLiteral("w0"));
    for (int index = 3; index < 40; index += 3)
        h.model.toggleSelection(QStringLiteral("w%1").arg(index));
    for (int index = 0; index < 40; index += 3)
        selected.insert(QStringLiteral("w%1").arg(index));
    ASSERT_EQ(h.model.selectedWordIDs(), selected);
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w0", "wordCardCircleFill")->opacity() == 1.0; }));
    scrollThrough({}, selected);
    EXPECT_TRUE(reused);
}

TEST_F(LibraryViewTest, TheCardShowsItsKindsLabelsAndTheStreamedDetail)
{
    h.api.groups = { viewDaily, viewTravel };
    h.api.words.insert(viewDaily.id, viewWords());
    h.defaults.setValue(LibraryPreferences::lastGroupKey, viewDaily.id);
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return item("wordCard:w3") != nullptr; }));
    ASSERT_TRUE(settle());
    // Collapsed: the gloss; a word and a phrase show their band without the prefix, a sentence none.
    pointAt("wordCard:w1");
    EXPECT_NE(inCard("wordCard:w1", "clusterGloss"), nullptr);
    QStringList badges;
    for (const char *card : { "wordCard:w1", "wordCard:w2", "wordCard:w3" }) {
        pointAt(card);
        QQuickItem *badge = inCard(card, "frequencyBadge");
        const QList<QQuickItem *> labels
            = badge ? visibleBelow(badge, QStringLiteral("tagLabel")) : QList<QQuickItem *> {};
        badges.append(labels.isEmpty() ? QStringLiteral("-") : labels.first()->property("text").toString());
    }
    EXPECT_EQ(badges, (QStringList { "S2", "W1", "-" }));
    EXPECT_EQ(inCard("wordCard:w1", "wordCardDetail"), nullptr);

    // The bottom row's chevron expands: skeleton rows until the first field, then its section.
    QQuickItem *bottom = inCard("wordCard:w1", "wordCardBottomRow");
    ASSERT_NE(bottom, nullptr);
    loader.click(bottom, QPointF(bottom->width() - 8, bottom->height() - 10));
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w1", "wordCardDetail") != nullptr; }));
    ASSERT_TRUE(h.model.detailStream()->isStreaming());
    EXPECT_EQ(visibleBelow(item("wordCard:w1"), QStringLiteral("detailSkeletonRow")).size(), 3);
    ASSERT_EQ(h.preview.streams.size(), 1);
    h.preview.streams[0].push(PreviewStreamEvent::field(PreviewFieldName(PreviewFieldName::Kind::exampleSentence),
        QStringLiteral("An apple a day keeps the doctor away.")));
    h.preview.streams[0].push(
        PreviewStreamEvent::field(PreviewFieldName(PreviewFieldName::Kind::exampleSentenceTranslation),
            QStringLiteral("一天一苹果，医生远离我。")));
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w1", "detailSection_example_sentence") != nullptr; }));
    EXPECT_TRUE(visibleBelow(item("wordCard:w1"), QStringLiteral("detailSkeletonRow")).isEmpty());
    // The pictures show the detail once it has faded in.
    QQuickItem *detailBody = inCard("wordCard:w1", "wordCardDetail");
    ASSERT_TRUE(waitFor([&] { return detailBody->opacity() == 1.0; }));
    ASSERT_TRUE(settle());
    capture("streaming");
    h.preview.streams[0].push(PreviewStreamEvent::error(QStringLiteral("model busy"), QStringLiteral("overloaded")));
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w1", "detailError") != nullptr; }));
    ASSERT_TRUE(settle());
    capture("detailError");
    // The other cards never show the detail.
    EXPECT_EQ(inCard("wordCard:w2", "wordCardDetail"), nullptr);
    loader.click(bottom, QPointF(bottom->width() - 8, bottom->height() - 10));
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w1", "wordCardDetail") == nullptr; }));
    EXPECT_FALSE(h.model.expandedWordID());
}

TEST_F(LibraryViewTest, SelectingTurnsEveryClickIntoASelectionAndEmptiesTheMenu)
{
    h.api.groups = { viewDaily, viewTravel };
    h.api.words.insert(viewDaily.id, viewWords());
    h.defaults.setValue(LibraryPreferences::lastGroupKey, viewDaily.id);
    QQuickItem *root = show();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(waitFor([&] { return item("wordCard:w3") != nullptr; }));
    ASSERT_TRUE(settle());
    // A card makes its menu on the first right click.
    EXPECT_EQ(loader.find("wordCard:w1")->findChild<QObject *>(QStringLiteral("wordCardContextMenu")), nullptr);
    loader.click(item("wordCard:w1"), QPointF(40, 20), Qt::RightButton);
    QObject *menu = loader.find("wordCard:w1")->findChild<QObject *>(QStringLiteral("wordCardContextMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(loader.waitForProperty(menu, "opened", true));
    QStringList titles;
    for (QObject *entry : menu->findChildren<QObject *>()) {
        if (entry->objectName().startsWith(u"nativeMenuItem:"))
            titles.append(entry->objectName().mid(15));
    }
    EXPECT_EQ(titles, (QStringList { "选择", "播放发音", "移动到…", "从词库移除…" }));
    QMetaObject::invokeMethod(menu, "close");
    ASSERT_TRUE(loader.waitForProperty(menu, "visible", false));

    // Right-click, "选择": selection mode with this word.
    loader.click(item("wordCard:w2"), QPointF(40, 20), Qt::RightButton);
    ASSERT_TRUE(loader.waitForProperty(menu, "opened", false)); // the first card's menu stays shut
    QObject *secondMenu = loader.find("wordCard:w2")->findChild<QObject *>(QStringLiteral("wordCardContextMenu"));
    ASSERT_TRUE(loader.waitForProperty(secondMenu, "opened", true));
    ASSERT_TRUE(loader.waitForProperty(secondMenu, "opacity", 1.0)); // its entry animation is over
    render();
    loader.click(secondMenu->findChild<QQuickItem *>(QStringLiteral("nativeMenuItem:选择")));
    ASSERT_TRUE(waitFor([&] { return h.model.isSelecting(); }));
    EXPECT_EQ(h.model.selectedWordIDs(), QSet<QString> { "w2" });
    EXPECT_TRUE(secondMenu->property("sections").toList().isEmpty());
    ASSERT_TRUE(loader.waitForProperty(secondMenu, "visible", false));
    render();

    // A click on the pronunciation of another card selects it and plays nothing.
    pointAt("wordCard:w1");
    QQuickItem *pronunciation = inCard("wordCard:w1", "clusterPronunciation");
    ASSERT_NE(pronunciation, nullptr);
    loader.click(pronunciation);
    EXPECT_EQ(h.model.selectedWordIDs(), (QSet<QString> { "w1", "w2" }));
    EXPECT_TRUE(player.spoken.isEmpty());
    EXPECT_TRUE(root->property("spoken").toStringList().isEmpty());
    EXPECT_TRUE(inCard("wordCard:w1", "wordCardSelectedTint") != nullptr);
    EXPECT_TRUE(inCard("wordCard:w3", "wordCardSelectedTint") == nullptr);
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w1", "wordCardCircleFill")->opacity() == 1.0; }));
    capture("selectedCards");

    // One word through the picker: the shown group is never offered.
    loader.key(Qt::Key_Escape);
    ASSERT_FALSE(h.model.isSelecting());
    render();
    loader.click(item("wordCard:w3"), QPointF(40, 20), Qt::RightButton);
    QObject *thirdMenu = loader.find("wordCard:w3")->findChild<QObject *>(QStringLiteral("wordCardContextMenu"));
    ASSERT_TRUE(loader.waitForProperty(thirdMenu, "opened", true));
    ASSERT_TRUE(loader.waitForProperty(thirdMenu, "opacity", 1.0));
    render();
    loader.click(thirdMenu->findChild<QQuickItem *>(QStringLiteral("nativeMenuItem:移动到…")));
    ASSERT_TRUE(waitFor([&] { return pickerRow(viewTravel.name) != nullptr; }));
    EXPECT_EQ(pickerOffers(), QStringList { viewTravel.name });
    ASSERT_TRUE(settle());
    capture("movePicker");
    loader.click(pickerRow(viewTravel.name));
    ASSERT_TRUE(waitFor([&] { return libIDs(h.model.currentWords()) == QStringList { "w1", "w2" }; }));
    EXPECT_TRUE(waitFor([&] { return pickerRow(viewTravel.name) == nullptr; }));
}

TEST_F(LibraryViewTest, TagChipsOpenTheTagSheetWithTheWordsTagsAndKind)
{
    LibraryWordResponse tagged = libWord("w1", "itinerary");
    LexiconTag scenario;
    scenario.listKey = QStringLiteral("scenario");
    scenario.displayName = LexiconTag::DisplayName { std::nullopt, QStringLiteral("旅行") };
    LexiconTag core;
    core.listKey = QStringLiteral("core");
    core.displayName = LexiconTag::DisplayName { std::nullopt, QStringLiteral("核心") };
    tagged.tags = QList<LexiconTag> { scenario, core };
    tagged.frequency = QStringLiteral("LONGMAN_S3");
    h.api.groups = { viewDaily };
    h.api.words.insert(viewDaily.id, { tagged });
    h.defaults.setValue(LibraryPreferences::lastGroupKey, viewDaily.id);
    QQuickItem *root = show();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(waitFor([&] { return item("wordCard:w1") != nullptr; }));
    pointAt("wordCard:w1");
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w1", "tagChip0") != nullptr; }));
    // Chips hide the frequency label.
    EXPECT_EQ(inCard("wordCard:w1", "frequencyBadge"), nullptr);
    EXPECT_NE(inCard("wordCard:w1", "tagChip1"), nullptr);
    // The preference for words turns the scenario system off: one chip is left.
    h.defaults.setValue(LibraryPreferences::cardTagPrefsKey,
        QStringLiteral(R"({"word":[{"key":"scenario","enabled":false}],"phrase":[],"sentence":[]})"));
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w1", "tagChip1") == nullptr; }));
    loader.click(inCard("wordCard:w1", "tagChip0"));
    ASSERT_TRUE(waitFor([&] { return root->property("tagInputs").toStringList().size() == 1; }));
    EXPECT_EQ(root->property("tagInputs").toStringList(), QStringList { "word:scenario,core" });
}

// The words of viewWords(), a word with more senses than a collapsed card lists and a word with tag
// chips: every part a card's face draws.
QList<LibraryWordResponse> faceWords()
{
    QList<LibraryWordResponse> words = viewWords();
    // The phrase draws nothing the others do not.
    words.removeAt(1);
    LibraryWordResponse many = libWord("w4", "run");
    many.meanings = QList<LibraryMeaning> { { QStringLiteral("v."), QStringLiteral("跑；奔跑"), 0 },
        { QStringLiteral("v."), QStringLiteral("经营；管理"), 1 }, { QStringLiteral("v."), QStringLiteral("运行"), 2 },
        { QStringLiteral("n."), QStringLiteral("跑步"), 3 }, { QStringLiteral("n."), QStringLiteral("一段时间"), 4 } };
    many.pronunciation = Pronunciation::string(QStringLiteral("/rʌn/"));
    many.frequency = QStringLiteral("LONGMAN_S1");
    LibraryWordResponse tagged = libWord("w5", "itinerary");
    tagged.meanings = QList<LibraryMeaning> { { QStringLiteral("n."), QStringLiteral("行程；旅行计划"), 0 } };
    LexiconTag scenario;
    scenario.listKey = QStringLiteral("scenario");
    scenario.displayName = LexiconTag::DisplayName { std::nullopt, QStringLiteral("旅行") };
    LexiconTag core;
    core.listKey = QStringLiteral("core");
    core.displayName = LexiconTag::DisplayName { std::nullopt, QStringLiteral("核心") };
    tagged.tags = QList<LexiconTag> { scenario, core };
    words.append(many);
    words.append(tagged);
    return words;
}

// How many pixels of two pictures of one size differ by more than `tolerance` in some channel.
int differingPixels(const QImage &a, const QImage &b, int tolerance)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    if (left.size() != right.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++differing;
        }
    }
    return differing;
}

// A list draws its cards still: no card has live parts until the pointer moves over it, and a card
// made live draws exactly what its still face drew.
TEST_F(LibraryViewTest, CardsAreDrawnStillUntilThePointerMovesOverThemAndLookTheSameLive)
{
    QQuickItem *root = showDailyWordsTall(faceWords());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    ASSERT_TRUE(waitFor([&] { return item("wordCard:w5") != nullptr; }));
    render();
    const std::vector<const char *> cards { "wordCard:w1", "wordCard:w3", "wordCard:w4", "wordCard:w5" };
    for (const char *card : cards) {
        SCOPED_TRACE(card);
        EXPECT_EQ(inCard(card, "wordCardHero"), nullptr);
        EXPECT_EQ(inCard(card, "wordCardBottomRow"), nullptr);
        EXPECT_NE(inCard(card, "wordCardStill"), nullptr);
    }
    // The still faces show the chips, the more-senses chip and the bands.
    EXPECT_EQ(visibleBelow(item("wordCard:w5"), QStringLiteral("tagLabel")).size(), 2);
    QQuickItem *list = item("wordList");
    const QRect area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height())).toRect();
    const QImage still = loader.window()->grabWindow().copy(area);
    capture("stillCards");

    for (std::size_t index = 0; index < cards.size(); ++index) {
        SCOPED_TRACE(cards[index]);
        pointAt(cards[index]);
        EXPECT_NE(inCard(cards[index], "wordCardHero"), nullptr);
        EXPECT_NE(inCard(cards[index], "wordCardBottomRow"), nullptr);
        EXPECT_EQ(inCard(cards[index], "wordCardStill"), nullptr);
        if (index + 1 < cards.size()) {
            EXPECT_EQ(inCard(cards[index + 1], "wordCardHero"), nullptr);
        }
    }
    // The pointer leaves the list; the live cards stay live.
    QTest::mouseMove(loader.window(), QPoint(2, 2));
    render();
    EXPECT_NE(inCard("wordCard:w1", "wordCardHero"), nullptr);
    const QImage live = loader.window()->grabWindow().copy(area);
    capture("liveCards");
    EXPECT_EQ(differingPixels(still, live, 2), 0);
}

// A long sentence's phonetics wrap inside its card, on the still face as on the live card, which
// draws them exactly as the still face drew them.
TEST_F(LibraryViewTest, ALongSentencesPhoneticsWrapInsideItsCardStillAndLive)
{
    LibraryWordResponse sentence = libWord("w1", test::sampleSentence(60));
    sentence.contentType = QStringLiteral("SENTENCE");
    sentence.primaryTranslation = QStringLiteral("我真的很想知道你是否去过我祖母出生的那个小镇。");
    sentence.pronunciation = Pronunciation::string(test::sampleSentenceIpa(60));
    ASSERT_NE(showDailyWordsTall({ sentence }), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w1", "stillPronunciation") != nullptr; }));
    render();
    const auto rect = [](const QQuickItem *part) { return part->mapRectToScene(QRectF(QPointF(), part->size())); };
    const QRectF face = rect(inCard("wordCard:w1", "wordCardStill"));
    const QRectF stillCapsule = rect(inCard("wordCard:w1", "stillPronunciation"));
    EXPECT_GE(stillCapsule.left(), face.left());
    EXPECT_LE(stillCapsule.right(), face.right());
    QQuickItem *list = item("wordList");
    const QRect area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height())).toRect();
    const QImage still = loader.window()->grabWindow().copy(area);
    capture("still");

    pointAt("wordCard:w1");
    ASSERT_NE(inCard("wordCard:w1", "wordCardHero"), nullptr);
    QTest::mouseMove(loader.window(), QPoint(2, 2));
    render();
    const QRectF hero = rect(inCard("wordCard:w1", "wordCardHero"));
    QQuickItem *capsule = inCard("wordCard:w1", "pronunciationCapsule");
    ASSERT_NE(capsule, nullptr);
    EXPECT_LE(rect(capsule).right(), hero.right());
    EXPECT_EQ(rect(capsule), stillCapsule);
    const QQuickItem *phonetics = inCard("wordCard:w1", "phonetics");
    EXPECT_GT(qRound(phonetics->height() / inCard("wordCard:w1", "accentBadge")->height()), 1);
    const QImage live = loader.window()->grabWindow().copy(area);
    capture("live");
    EXPECT_EQ(differingPixels(still, live, 2), 0);
}

// Rows scrolled under a resting pointer stay still while they move: the pointer's own move, or the
// scroll coming to rest, makes the card under it live.
TEST_F(LibraryViewTest, RowsScrolledUnderARestingPointerStayStillUntilTheScrollRests)
{
    ASSERT_TRUE(showNumberedDailyWords(40, [](int) {
        return QList<LibraryMeaning> { { QStringLiteral("n."), QStringLiteral("单词"), 0 } };
    }));
    pointAt("wordCard:w1");
    ASSERT_NE(inCard("wordCard:w1", "wordCardHero"), nullptr);
    QQuickItem *list = item("wordList");
    const QPointF pointer = item("wordCard:w1")->mapToScene(QPointF(item("wordCard:w1")->width() - 24, 12));
    const auto cardUnderPointer = [&]() -> QQuickItem * {
        const QPointF inList = list->mapFromScene(pointer);
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem *, row),
            Q_ARG(qreal, inList.x() + list->property("contentX").toDouble()),
            Q_ARG(qreal, inList.y() + list->property("contentY").toDouble()));
        if (!row)
            return nullptr;
        for (QQuickItem *child : row->childItems()) {
            if (child->objectName().startsWith(u"wordCard:"))
                return child;
        }
        return nullptr;
    };
    // Scrolled a few rows on, one step a frame: the cards passing under the pointer stay still
    // (the rest that makes the card under the pointer live is held off while the steps run).
    list->setProperty("settleDelay", 600000);
    for (int step = 1; step <= 12; ++step) {
        list->setProperty("contentY", 40.0 * step);
        render();
        QQuickItem *card = cardUnderPointer();
        ASSERT_NE(card, nullptr);
        if (card->objectName() == u"wordCard:w1")
            continue;
        SCOPED_TRACE(card->objectName().toStdString());
        EXPECT_TRUE(visibleBelow(card, QStringLiteral("wordCardHero")).isEmpty());
    }
    // The pointer moves: the card under it goes live.
    QTest::mouseMove(loader.window(), (pointer + QPointF(-3, 2)).toPoint());
    QQuickItem *card = cardUnderPointer();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(visibleBelow(card, QStringLiteral("wordCardHero")).isEmpty());

    // Scrolled on under the resting pointer, with the usual rest: once the scroll rests, the card
    // under the pointer goes live without a move, so a click right after a wheel scroll reaches
    // its controls.
    list->setProperty("settleDelay", 200);
    list->setProperty("contentY", 40.0 * 16);
    render();
    QQuickItem *rested = cardUnderPointer();
    ASSERT_NE(rested, nullptr);
    ASSERT_NE(rested, card);
    EXPECT_TRUE(waitFor([&] { return !visibleBelow(rested, QStringLiteral("wordCardHero")).isEmpty(); }))
        << rested->objectName().toStdString();
}

// Tab reaches a still card as it reaches a live one: the focus goes on to the card's first control,
// and Shift+Tab coming back into a still card lands on its last control.
TEST_F(LibraryViewTest, KeysTabIntoStillCardsThroughTheirControls)
{
    h.api.groups = { viewDaily };
    h.api.words.insert(viewDaily.id, viewWords());
    h.defaults.setValue(LibraryPreferences::lastGroupKey, viewDaily.id);
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return item("wordCard:w3") != nullptr; }));
    pointAt("wordCard:w2");
    // The phrase has no pronunciation: its bottom row comes first, its frequency badge last.
    EXPECT_EQ(inCard("wordCard:w2", "pronunciationCapsule"), nullptr);
    QQuickItem *bottom = inCard("wordCard:w2", "wordCardBottomRow");
    QQuickItem *badge = inCard("wordCard:w2", "frequencyBadge");
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(badge, nullptr);
    ASSERT_EQ(inCard("wordCard:w1", "wordCardHero"), nullptr);
    ASSERT_EQ(inCard("wordCard:w3", "wordCardHero"), nullptr);

    // Backwards into the word: its frequency badge, after its pronunciation and bottom row.
    bottom->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(bottom->hasActiveFocus());
    loader.key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w1", "frequencyBadge") != nullptr; }));
    EXPECT_TRUE(waitFor([&] { return inCard("wordCard:w1", "frequencyBadge")->hasActiveFocus(); }));

    // Forwards into the sentence: its first control, the pronunciation capsule or else the bottom row.
    badge->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(badge->hasActiveFocus());
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(waitFor([&] { return inCard("wordCard:w3", "wordCardBottomRow") != nullptr; }));
    QQuickItem *first = inCard("wordCard:w3", "pronunciationCapsule");
    if (!first)
        first = inCard("wordCard:w3", "wordCardBottomRow");
    EXPECT_TRUE(waitFor([&] { return first->hasActiveFocus(); }));
}

// A touch moves no pointer over a card before it lands: a tap on a still card makes the card live
// and reaches the control under it as a click does; a tap where no control lies only makes it live.
TEST_F(LibraryViewTest, ATouchTapOnAStillCardReachesTheControlUnderIt)
{
    static QPointingDevice *const touchScreen = QTest::createTouchDevice();
    QQuickItem *root = showDailyWordsTall(faceWords());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    ASSERT_TRUE(waitFor([&] { return item("wordCard:w5") != nullptr; }));
    // The pointer rests on the header, over no card.
    QTest::mouseMove(loader.window(), QPoint(2, 2));

    // What the taps did so far: words spoken, tag sheets opened, cards expanded.
    struct TapEffects {
        qsizetype spoken = 0;
        qsizetype tagSheets = 0;
        qsizetype expanded = 0;
        bool operator==(const TapEffects &) const = default;
    };
    const auto effects = [&] {
        return TapEffects { root->property("spoken").toStringList().size(),
            root->property("tagInputs").toStringList().size(),
            visibleBelow(item("wordList"), QStringLiteral("wordCardDetail")).size() };
    };
    struct TouchCase {
        const char *card;
        // The still face's part tapped, or null for the card's top trailing corner, where no control lies.
        const char *part;
        TapEffects after;
    };
    // Each tap adds to what the taps before it did.
    const std::vector<TouchCase> cases {
        { "wordCard:w4", nullptr, {} },
        { "wordCard:w1", "stillPronunciation", { 1, 0, 0 } },
        { "wordCard:w5", "tagLabel", { 1, 1, 0 } },
        { "wordCard:w3", "wordCardStill", { 1, 1, 1 } },
    };
    for (const TouchCase &tap : cases) {
        SCOPED_TRACE(tap.card);
        render();
        ASSERT_NE(inCard(tap.card, "wordCardStill"), nullptr);
        QQuickItem *card = item(tap.card);
        QPointF at = card->mapToScene(QPointF(card->width() - 24, 12));
        if (tap.part) {
            QQuickItem *part = inCard(tap.card, tap.part);
            ASSERT_NE(part, nullptr) << tap.part;
            // The whole face's bottom row: its middle, on its line and clear of its chevron; any other
            // part's centre.
            const bool row = QByteArray(tap.part) == "wordCardStill";
            at = part->mapToScene(
                row ? QPointF(part->width() / 2, part->height() - 6) : QPointF(part->width() / 2, part->height() / 2));
        }
        QTest::touchEvent(loader.window(), touchScreen).press(0, at.toPoint(), loader.window());
        QTest::touchEvent(loader.window(), touchScreen).release(0, at.toPoint(), loader.window());
        EXPECT_TRUE(waitFor([&] { return inCard(tap.card, "wordCardHero") != nullptr; }));
        EXPECT_EQ(inCard(tap.card, "wordCardStill"), nullptr);
        EXPECT_TRUE(waitFor([&] { return effects() == tap.after; }))
            << "spoken " << effects().spoken << ", tag sheets " << effects().tagSheets << ", expanded "
            << effects().expanded;
        // A touch has no right button: no context menu.
        EXPECT_EQ(card->findChild<QObject *>(QStringLiteral("wordCardContextMenu")), nullptr);
    }
    EXPECT_EQ(root->property("spoken").toStringList(), QStringList { "apple" });
    EXPECT_NE(inCard("wordCard:w3", "wordCardDetail"), nullptr);
    capture("touchedCards");
}

// Turns Qt's assistive technology flag on while it lives, as a screen reader starting does.
struct AssistiveTechnologyOn {
    AssistiveTechnologyOn() { QAccessible::setActive(true); }
    ~AssistiveTechnologyOn() { QAccessible::setActive(false); }
    AssistiveTechnologyOn(const AssistiveTechnologyOn &) = delete;
    AssistiveTechnologyOn &operator=(const AssistiveTechnologyOn &) = delete;
};

// A screen reader reads the controls, which a still face has none of: while assistive technology
// is active the cards are live, those shown before it started and those made after alike.
TEST_F(LibraryViewTest, CardsAreLiveWhileAssistiveTechnologyIsActive)
{
    ASSERT_TRUE(showNumberedDailyWords(40, [](int) {
        return QList<LibraryMeaning> { { QStringLiteral("n."), QStringLiteral("单词"), 0 } };
    }));
    QTest::mouseMove(loader.window(), QPoint(2, 2));
    render();
    // The cards of the rows shown, and how many of them are still.
    const auto shownCards = [&] {
        QList<QQuickItem *> cards;
        auto *content = item("wordList")->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *row : content->childItems()) {
            for (QQuickItem *child : row->isVisible() ? row->childItems() : QList<QQuickItem *> {}) {
                if (child->objectName().startsWith(u"wordCard:"))
                    cards.append(child);
            }
        }
        return cards;
    };
    const auto stillCount = [&] {
        const QList<QQuickItem *> cards = shownCards();
        return std::count_if(cards.cbegin(), cards.cend(),
            [](QQuickItem *card) { return !visibleBelow(card, QStringLiteral("wordCardStill")).isEmpty(); });
    };
    const qsizetype before = shownCards().size();
    ASSERT_GT(before, 3);
    EXPECT_EQ(stillCount(), before);

    const AssistiveTechnologyOn reader;
    EXPECT_TRUE(waitFor([&] { return stillCount() == 0; })) << stillCount() << " of " << before << " still";
    for (QQuickItem *card : shownCards()) {
        SCOPED_TRACE(card->objectName().toStdString());
        EXPECT_FALSE(visibleBelow(card, QStringLiteral("wordCardBottomRow")).isEmpty());
    }
    // A taller window shows more rows, whose cards are made live.
    loader.window()->resize(900, 1400);
    item("libraryView")->parentItem()->setHeight(1400);
    render();
    ASSERT_GT(shownCards().size(), before);
    EXPECT_EQ(stillCount(), 0);
}

TEST_F(LibraryViewTest, TheSharingPopupOpensAtThePointerAfterTheShareSheetIsGone)
{
    h.api.groups = { viewDaily };
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows("newGroupChip"); }));
    QObject *popup = loader.find("sharingPopup");
    ASSERT_NE(popup, nullptr);
    const QPoint pointer = loader.window()->mapToGlobal(QPoint(300, 200));
    QCursor::setPos(pointer);
    QElapsedTimer elapsed;
    elapsed.start();
    Q_EMIT sharing.sharingPickerRequested(
        { QStringLiteral("口令 #7HQ2ZKW9#"), QStringLiteral("https://lexo.example/s/1") });
    ASSERT_TRUE(settle());
    EXPECT_FALSE(popup->property("visible").toBool());
    ASSERT_TRUE(loader.waitForProperty(popup, "opened", true));
    // The QML timer runs on the animation clock, which advances a frame at a time.
    EXPECT_GE(elapsed.elapsed(), 250);
    EXPECT_EQ(popup->property("items").toStringList().size(), 2);
    ASSERT_EQ(QCursor::pos(), pointer) << "the platform did not move the pointer";
    EXPECT_EQ(popup->property("x").toReal(), 300);
    EXPECT_EQ(popup->property("y").toReal(), 200);
    capture("sharingPopup");
}

TEST_F(LibraryViewTest, AFailedMutationShowsItsMessage)
{
    h.api.groups = { viewDaily, viewTravel };
    h.api.words.insert(viewDaily.id, { libWord("w1", "apple") });
    h.defaults.setValue(LibraryPreferences::lastGroupKey, viewDaily.id);
    h.api.failures.insert("moveWords", NetworkError::httpStatus(500).clone());
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitFor([&] { return item("wordCard:w1") != nullptr; }));
    h.model.enterSelection(QStringLiteral("w1"));
    loader.click(item("batchMoveButton"));
    ASSERT_TRUE(waitFor([&] { return pickerRow(viewTravel.name) != nullptr; }));
    EXPECT_EQ(pickerOffers(), QStringList { viewTravel.name }); // never the shown group
    capture("batchPicker");
    loader.click(pickerRow(viewTravel.name));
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
