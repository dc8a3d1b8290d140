/*
 * Drives the group picker sheet in a real window, and in the last test its state object alone.
 * Each scene binds a GroupPickerSheetState to a GroupPickerSheet; the tests click and type on the
 * QML items, then read the outcome from the state's signals, the visible items and the names
 * recorded by the fake creator. load() has to come first in a sheet test, because it sets the
 * `scene` and `state` that the other helpers and the tests use. `holdCreates` and `createError`
 * are read when a creation runs, so they can be set after loading.
 */
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Capture/CaptureQmlFixture.h"
#include "LexoFeatures/Groups/GroupPickerSheetState.h"

#include <QSignalSpy>

namespace lexo {
namespace {

using namespace test;

// Without `words` the group has no count at all, which differs from a count of 0: the test below
// asks whether the optional holds a value, so 0 still produces a count.
LibraryGroupResponse pickerGroup(
    const QString &id, const QString &name, bool isSystem = false, std::optional<qint64> words = std::nullopt)
{
    LibraryGroupResponse group;
    group.id = id;
    group.name = name;
    group.isSystem = isSystem;
    if (words)
        group.count = LibraryGroupResponse::WordCount { words };
    return group;
}

// The system group stands second on purpose of the order checks: a list that merely kept the given
// order would fail them. "g2" has no word count, which leaves two counts to be shown for three
// groups.
QList<LibraryGroupResponse> threeGroups()
{
    return { pickerGroup(QStringLiteral("g1"), QStringLiteral("雅思核心词"), false, 12),
        pickerGroup(QStringLiteral("inbox"), QStringLiteral("收集箱"), true, 3),
        pickerGroup(QStringLiteral("g2"), QStringLiteral("托福"), false) };
}

class GroupPickerSheetTest : public CaptureQmlTest {
protected:
    QStringList createdNames;
    bool holdCreates = false;
    // Creations suspended by holdCreates, in call order. A test lets one continue by calling
    // succeed() on its entry.
    QList<HeldCall<bool>> heldCreates;
    // When set, create() raises it in place of an answer, after the name is recorded and after a
    // hold has ended.
    std::optional<std::shared_ptr<const LexoError>> createError;
    // Owned by the scene it is shown in, so that it outlives the sheet's bindings.
    GroupPickerSheetState *state = nullptr;

    // Plays the part of the service behind the sheet: record the name, wait if asked to, then fail
    // or answer a group with the id "new". The name is taken by value, so it lives in the
    // coroutine's frame and survives a suspension.
    QCoro::Task<LibraryGroupResponse> create(QString name)
    {
        // Recorded ahead of the hold and the error, so createdNames counts attempts and not
        // successes.
        createdNames.append(name);
        if (holdCreates) {
            // The list keeps a copy while this coroutine waits on the local one; both stand for
            // the same call, which is how the test's succeed() ends the wait.
            const HeldCall<bool> call;
            heldCreates.append(call);
            QCoro::Task<bool> waiting = call.wait();
            (void)co_await std::move(waiting);
        }
        if (createError)
            (*createError)->raise();
        LibraryGroupResponse created = pickerGroup(QStringLiteral("new"), name);
        co_return created;
    }

    // Root item of the latest load(), null before the first one.
    QQuickItem *scene = nullptr;

    // The popups of the scene on show (they are objects, not items of the window).
    QObject *popup(const char *name) const
    {
        // findChild goes by the object tree and not by visibility, so a closed form is found too.
        // The waits for `opened` to turn true or false depend on that.
        QObject *found = scene ? scene->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(found, nullptr) << "no popup named " << name;
        return found;
    }
    // The first visible item of that name in the window.
    QQuickItem *shown(const char *name) const
    {
        const QList<QQuickItem *> items = visibleNamed(loader.window()->contentItem(), QString::fromLatin1(name));
        EXPECT_FALSE(items.isEmpty()) << "no visible item named " << name;
        return items.isEmpty() ? nullptr : items.first();
    }
    // Shows a new sheet and can be called several times in one test. Each call replaces `state`
    // and `scene`, so a signal spy has to be made after it to watch the sheet on show. The void
    // return type is what allows ASSERT in here.
    void load(QList<LibraryGroupResponse> groups, bool withCreate)
    {
        if (scene) {
            // Close the sheet of the scene before: one sheet on show at a time.
            popup("sheet")->setProperty("visible", false);
            // shown() searches the whole window for visible items; with the old root hidden it
            // meets only those of the new scene.
            scene->setVisible(false);
            settle();
        }
        // Stays empty without `withCreate`. That is how the state learns that no group can be
        // created, and the layout tests then expect no create row.
        GroupPickerSheetState::Creator creator;
        if (withCreate)
            creator = [this](QString name) { return create(std::move(name)); };
        state = new GroupPickerSheetState(std::move(groups), creator);
        QQuickItem *root = loader.loadItemText(R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Groups

Rectangle {
    id: host
    property GroupPickerSheetState picker
    color: LexoColor.background
    GroupPickerSheet {
        objectName: "sheet"
        picker: host.picker
        visible: true
    }
}
)",
            { { QStringLiteral("picker"), QVariant::fromValue(state) } }, 900, 700);
        ASSERT_NE(root, nullptr);
        // The state had to exist before the scene, being passed in as its `picker` property, so it
        // can get its owner only now that there is a root.
        state->setParent(root);
        scene = root;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        // An exposed window does not yet mean that the sheet's content is there, so the body is
        // awaited by name before a test looks for rows.
        ASSERT_TRUE(QTest::qWaitFor([this] { return loader.find(QStringLiteral("groupPicker")) != nullptr; }));
        render();
    }
    QQuickItem *listOf() const { return shown("groupPickerList"); }
    // The named rows and dividers of the list that show, top to bottom.
    QStringList layout() const
    {
        // The items are gathered name by name, so their order at first says nothing about the
        // screen. Sorting by y restores it, and mapToScene makes items with different parents
        // comparable.
        QList<QQuickItem *> parts;
        for (const char *name : { "groupPickerSystemRow", "groupPickerSystemDivider", "groupPickerRow",
                 "groupPickerCreateDivider", "groupPickerCreateRow" })
            parts.append(visibleNamed(listOf(), QString::fromLatin1(name)));
        std::sort(parts.begin(), parts.end(),
            [](QQuickItem *a, QQuickItem *b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
        QStringList names;
        for (QQuickItem *part : parts) {
            const QString name = part->objectName();
            // Plain rows share one object name, so they are told apart by their group's name. For
            // the others mid(11) cuts the 11 letters of "groupPicker": "groupPickerSystemRow"
            // becomes "SystemRow".
            names.append(name == u"groupPickerRow"
                    ? part->property("group").toMap().value(QStringLiteral("name")).toString()
                    : name.mid(11));
        }
        return names;
    }
    // Needs a list with a create row; a sheet without groups is opened through
    // groupPickerEmptyCreate instead. It returns only when the name field has the focus, because
    // typed keys go to the focused item.
    void openCreateForm()
    {
        loader.click(shown("groupPickerCreateRow"));
        ASSERT_TRUE(loader.waitForProperty(popup("groupPickerCreateForm"), "opened", true));
        ASSERT_TRUE(QTest::qWaitFor([this] { return shown("groupPickerNameField")->hasActiveFocus(); }));
    }
};

TEST_F(GroupPickerSheetTest, TheSystemGroupComesFirstThenTheOthersInOrderThenTheCreateRow)
{
    load(threeGroups(), true);
    EXPECT_EQ(
        layout(), (QStringList { "SystemRow", "SystemDivider", "雅思核心词", "托福", "CreateDivider", "CreateRow" }));
    const QList<QQuickItem *> counts = visibleNamed(listOf(), QStringLiteral("groupRowCount"));
    // "托福" was made without a count, so two remain. The first is 3, the system group's, although
    // that group was given second.
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts.at(0)->property("text").toString(),
        QStringLiteral("3") + LexoTexts::string(QStringLiteral("groups.wordCountSuffix")));
    capture(QStringLiteral("picker"));

    QSignalSpy picked(state, &GroupPickerSheetState::picked);
    // The system row has another object name and is not in this list. Index 1 is therefore the
    // second ordinary group, "托福" with the id "g2".
    loader.click(visibleNamed(listOf(), QStringLiteral("groupPickerRow")).at(1));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.first().first().value<LibraryGroupResponse>().id, QStringLiteral("g2"));
    // The sheet stays: hiding it is the presenter's business.
    EXPECT_TRUE(shown("groupPicker")->isVisible());
}

// Every item of that name below `item`, shown or not.
int pickerItemsNamed(QQuickItem *item, const QString &name)
{
    // Walks childItems() without asking for visibility: a row that was built and merely hidden
    // must count, or the test could not tell hiding from not building.
    int count = item->objectName() == name ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        count += pickerItemsNamed(child, name);
    return count;
}

TEST_F(GroupPickerSheetTest, GroupRowsAreBuiltOnlyWhileTheSheetShows)
{
    load(threeGroups(), false);
    QObject *sheet = popup("sheet");
    ASSERT_NE(sheet, nullptr);
    struct Step {
        const char *name;
        bool shown;
        QList<LibraryGroupResponse> groups;
        int rows;
    };
    QList<LibraryGroupResponse> four = threeGroups();
    four.append(pickerGroup(QStringLiteral("g3"), QStringLiteral("GRE")));
    // The numbers count ordinary rows only, as the system row has a name of its own: three groups
    // give 2 rows, four give 3.
    const QList<Step> steps = {
        { "shown", true, threeGroups(), 2 },
        { "hidden", false, threeGroups(), 0 },
        { "groups changed while hidden", false, four, 0 },
        { "shown again", true, four, 3 },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The groups are set before the visibility. In the last step, too, they reach the sheet
        // while it is hidden, so showing it must build rows from what the state holds by then.
        state->setGroups(step.groups);
        sheet->setProperty("visible", step.shown);
        settle();
        EXPECT_EQ(pickerItemsNamed(loader.window()->contentItem(), QStringLiteral("groupPickerRow")), step.rows);
    }
    // layout() sorts by position, so the rows that were just rebuilt are rendered first.
    render();
    EXPECT_EQ(layout(), (QStringList { "SystemRow", "SystemDivider", "雅思核心词", "托福", "GRE" }));
}

// Two groups leave no empty band under the rows; forty stop at the cap and scroll.
TEST_F(GroupPickerSheetTest, TheSheetIsAsHighAsItsRowsUpToACapThenScrolls)
{
    // One system group and forty others, 41 in all, numbered from 0; the first of the forty has a
    // count of 0, not a missing one.
    QList<LibraryGroupResponse> many { pickerGroup(QStringLiteral("inbox"), QStringLiteral("收集箱"), true, 3) };
    for (int i = 0; i < 40; ++i)
        many.append(pickerGroup(QStringLiteral("g%1").arg(i), QStringLiteral("词库 %1").arg(i), false, i));
    const QList<LibraryGroupResponse> two { pickerGroup(QStringLiteral("inbox"), QStringLiteral("收集箱"), true, 3),
        pickerGroup(QStringLiteral("g1"), QStringLiteral("出国旅行"), false, 2) };
    for (const auto &[name, groups, scrolls] :
        { std::tuple { "two", two, false }, std::tuple { "forty", many, true } }) {
        SCOPED_TRACE(name);
        load(groups, false);
        QQuickItem *body = shown("groupPicker");
        QQuickItem *list = listOf();
        ASSERT_TRUE(body && list);
        const QList<QQuickItem *> rows = visibleNamed(list, QStringLiteral("groupPickerRow"));
        ASSERT_FALSE(rows.isEmpty());
        // Both bottom edges are taken in scene coordinates, since the row sits deep inside the
        // list while the body is one of its ancestors.
        const double rowsBottom = rows.last()->mapToScene(QPointF(0, rows.last()->height())).y();
        const double sheetBottom = body->mapToScene(QPointF(0, body->height())).y();
        // The limit of 492 holds for the short list as well as the long one.
        EXPECT_LE(body->height(), 40 + 420 + 32);
        if (scrolls) {
            EXPECT_GT(rowsBottom, sheetBottom); // the rest is a scroll away
        } else {
            EXPECT_LE(rowsBottom, sheetBottom);
            // With the check before it, this keeps the gap between 0 and just under 40, so the
            // sheet neither cuts off the last row nor stands far below it.
            EXPECT_LT(sheetBottom - rowsBottom, 40); // the list's bottom padding, no empty band
        }
        capture(QString::fromLatin1(name));
    }
}

TEST_F(GroupPickerSheetTest, DividersFollowWhatIsThere)
{
    struct Case {
        const char *name;
        QList<LibraryGroupResponse> groups;
        bool withCreate;
        QStringList expected;
    };
    // A divider appears only between two parts that are there. With the system group and the
    // create row alone, SystemDivider does the work and no CreateDivider follows it; with ordinary
    // groups alone there is no divider.
    const Case cases[] = {
        { "system only with create", { pickerGroup(QStringLiteral("inbox"), QStringLiteral("收集箱"), true) }, true,
            { "SystemRow", "SystemDivider", "CreateRow" } },
        { "without create", threeGroups(), false, { "SystemRow", "SystemDivider", "雅思核心词", "托福" } },
        { "others only without create", { pickerGroup(QStringLiteral("g1"), QStringLiteral("雅思")) }, false,
            { "雅思" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(c.groups, c.withCreate);
        EXPECT_EQ(layout(), c.expected);
    }
}

TEST_F(GroupPickerSheetTest, WithoutGroupsTheEmptyStateSaysWhereToCreateOne)
{
    load({}, true);
    // Absence is checked with visibleNamed() directly, because shown() reports a failure when it
    // finds nothing.
    EXPECT_TRUE(visibleNamed(loader.window()->contentItem(), QStringLiteral("groupPickerList")).isEmpty());
    QQuickItem *empty = shown("groupPickerEmptyState");
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->property("supporting").toString(), LexoTexts::string(QStringLiteral("groups.noGroupCreateHint")));
    EXPECT_EQ(empty->property("title").toString(), LexoTexts::string(QStringLiteral("common.noGroupTitle")));
    EXPECT_TRUE(shown("groupPickerEmptyCreate")->isVisible());
    capture(QStringLiteral("empty-picker"));

    // The same empty sheet without a creator: the hint changes to the other text and the create
    // button is gone.
    load({}, false);
    EXPECT_EQ(shown("groupPickerEmptyState")->property("supporting").toString(),
        LexoTexts::string(QStringLiteral("groups.noGroupGoLibraryHint")));
    EXPECT_TRUE(visibleNamed(loader.window()->contentItem(), QStringLiteral("groupPickerEmptyCreate")).isEmpty());
}

TEST_F(GroupPickerSheetTest, APaddedNameArrivesTrimmedAndTheCreatedGroupIsPicked)
{
    load(threeGroups(), true);
    QSignalSpy picked(state, &GroupPickerSheetState::picked);
    openCreateForm();
    QQuickItem *submit = shown("groupPickerCreateSubmit");
    EXPECT_FALSE(submit->isEnabled());
    loader.type(QStringLiteral("   "));
    EXPECT_FALSE(submit->isEnabled());
    // Return must respect the same rule as the button: a name made of blanks alone starts no
    // creation.
    loader.key(Qt::Key_Return);
    EXPECT_TRUE(createdNames.isEmpty());
    // This is added to the three blanks already typed, so the field holds "   Words  ", padded on
    // both sides, and the creator has to receive "Words".
    loader.type(QStringLiteral("Words  "));
    EXPECT_TRUE(submit->isEnabled());
    loader.click(submit);
    settle();
    EXPECT_EQ(createdNames, QStringList { "Words" });
    // No row was clicked: the successful creation itself picks the new group, and the form closes
    // with it.
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.first().first().value<LibraryGroupResponse>().name, QStringLiteral("Words"));
    EXPECT_FALSE(state->isCreating());
    EXPECT_FALSE(state->isBusy());
}

TEST_F(GroupPickerSheetTest, ReturnWhileACreationRunsCreatesNothingMore)
{
    load(threeGroups(), true);
    holdCreates = true;
    openCreateForm();
    loader.type(QStringLiteral("雅思"));
    loader.key(Qt::Key_Return);
    settle();
    ASSERT_TRUE(state->isBusy());
    EXPECT_TRUE(shown("groupPickerCreateSubmit")->property("isLoading").toBool());
    // Return and the keypad's Enter are different keys in Qt, so both are tried while the first
    // creation is still held.
    loader.key(Qt::Key_Return);
    loader.key(Qt::Key_Enter);
    settle();
    EXPECT_EQ(createdNames.size(), 1);
    // The value only ends the wait. create() drops it and answers with its own group.
    heldCreates.first().succeed(true);
    settle();
    EXPECT_FALSE(state->isBusy());
}

TEST_F(GroupPickerSheetTest, ACreationErrorStaysInTheFormUntilCancelAndANewOpenStartsClean)
{
    load({}, true);
    createError = std::shared_ptr<const LexoError>(serverDown().clone());
    loader.click(shown("groupPickerEmptyCreate"));
    ASSERT_TRUE(loader.waitForProperty(popup("groupPickerCreateForm"), "opened", true));
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown("groupPickerNameField")->hasActiveFocus(); }));
    loader.type(QStringLiteral("雅思词汇"));
    loader.key(Qt::Key_Return);
    settle();
    QQuickItem *error = shown("groupPickerCreateError");
    ASSERT_TRUE(error->isVisible());
    EXPECT_EQ(error->property("text").toString(), serverDown().userMessage());
    // The typed name survives the failure, so it can be sent again without retyping.
    EXPECT_EQ(shown("groupPickerNameField")->property("text").toString(), QStringLiteral("雅思词汇"));
    render();
    capture(QStringLiteral("create-error"));

    loader.click(shown("groupPickerCreateCancel"));
    ASSERT_TRUE(loader.waitForProperty(popup("groupPickerCreateForm"), "opened", false));
    loader.click(shown("groupPickerEmptyCreate"));
    ASSERT_TRUE(loader.waitForProperty(popup("groupPickerCreateForm"), "opened", true));
    // Checked after reopening and not right after Cancel, because cancelCreate() leaves the name
    // in the state, as the last test shows.
    EXPECT_TRUE(visibleNamed(loader.window()->contentItem(), QStringLiteral("groupPickerCreateError")).isEmpty());
    EXPECT_EQ(shown("groupPickerNameField")->property("text").toString(), QString());

    // A failure that is not a LexoError shows the fixed text.
    createError.reset();
}

TEST_F(GroupPickerSheetTest, EscapeAndTheCancelButtonCallCancelXcb)
{
    load(threeGroups(), true);
    QSignalSpy cancelled(state, &GroupPickerSheetState::cancelled);
    // Cancelling only sends the signal and does not hide the sheet, which is why the button can
    // still be clicked for a second cancel in the same scene.
    loader.key(Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
    loader.click(shown("groupPickerHeader:action"));
    EXPECT_EQ(cancelled.count(), 2);
}

TEST(GroupPickerSheetStateTest, AForeignCreationFailureShowsTheFixedText)
{
    // The co_return is never reached, but it makes the lambda a coroutine. The exception thus
    // travels through the returned task and surfaces where the state awaits it, not at the call.
    GroupPickerSheetState state({}, [](QString) -> QCoro::Task<LibraryGroupResponse> {
        throw std::runtime_error("socket closed");
        co_return LibraryGroupResponse {};
    });
    state.openCreateForm();
    state.setNewName(QStringLiteral("a"));
    await(state.runSubmitCreate());
    ASSERT_TRUE(state.createError());
    EXPECT_EQ(state.createError()->message, LexoTexts::string(QStringLiteral("common.createGroupFailedRetry")));
    // A failure keeps the form open with its error. Only cancelCreate() closes it and clears the
    // error, and it leaves the typed name alone.
    EXPECT_TRUE(state.isCreating());
    state.cancelCreate();
    EXPECT_FALSE(state.isCreating());
    EXPECT_FALSE(state.hasCreateError());
    EXPECT_EQ(state.newName(), QStringLiteral("a"));
}

} // namespace
} // namespace lexo
