/*
 * Checks how opened groups are remembered and ordered, what the group dropdown offers, and how the
 * word list model follows its group. Opening times go from selectGroup through
 * GroupLastOpenedStore into the user defaults, which reach the settings file after a delay or when
 * the application is about to quit. The same times decide the group order, with unopened groups
 * left in server order. The file tests therefore mix a clock they move by hand, for the times,
 * with real waiting, for the write. The list test counts the model's signals to see that only
 * changed rows are reported.
 */
#include "LexoFeatures/Library/GroupDropdownRules.h"
#include "LexoFeatures/Library/LibraryFakes.h"
#include "LexoFeatures/Library/LibraryWordItem.h"
#include "support/WaitFor.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

TEST(LibraryGroupOrder, TheStoreKeepsNumbersOnlyAndWritesOnlyWhatChanged)
{
    TempSettings settings;
    SettingsUserDefaults defaults(settings.settings());
    // One value of each kind: 10.5 is kept, the text "12" is dropped although it reads as a
    // number, and the integer 7 comes back as 7.0.
    defaults.setValue(GroupLastOpenedStore::key,
        QVariantMap {
            { QStringLiteral("a"), 10.5 }, { QStringLiteral("b"), QStringLiteral("12") }, { QStringLiteral("c"), 7 } });
    GroupLastOpenedStore store(defaults);
    EXPECT_EQ(store.loadGroupLastOpened(), (GroupLastOpenedStore::Map { { "a", 10.5 }, { "c", 7.0 } }));

    int writes = 0;
    // Connected after the value above was set, so the count starts with the store's own writes.
    QObject::connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, [&] { ++writes; });
    // Removing a group that was never recorded must not write; the record and the removal below
    // cost one write each.
    store.removeGroupLastOpened(QStringLiteral("never"));
    EXPECT_EQ(writes, 0);
    store.recordGroupOpened(QStringLiteral("d"), 99);
    store.removeGroupLastOpened(QStringLiteral("a"));
    EXPECT_EQ(writes, 2);
    // As a relaunched process reads it.
    const std::unique_ptr<QSettings> file = settings.reopen();
    SettingsUserDefaults reopened(*file);
    EXPECT_EQ(GroupLastOpenedStore(reopened).loadGroupLastOpened(),
        (GroupLastOpenedStore::Map { { "c", 7.0 }, { "d", 99.0 } }));

    // A value of the wrong type reads as no openings at all, not as an error.
    defaults.setValue(GroupLastOpenedStore::key, QStringLiteral("not a map"));
    EXPECT_TRUE(store.loadGroupLastOpened().isEmpty());
}

// The opening times in the settings file as a relaunched process reads them: from a copy under
// another name, so no settings object of this process lends it the changes not yet written.
GroupLastOpenedStore::Map openingsOnDisk(const QString &fileName)
{
    // Declared before the settings object, so it is destroyed after it and the copy exists for as
    // long as it is read.
    const TempFolder folder;
    const QString copy = folder.filePath(QStringLiteral("relaunched.ini"));
    // No file yet is a normal state: nothing is copied and the result is an empty map. A failed
    // copy is reported, but the function still returns.
    if (QFileInfo::exists(fileName) && !QFile::copy(fileName, copy))
        ADD_FAILURE() << "cannot copy " << fileName.toStdString();
    QSettings file(copy, QSettings::IniFormat);
    SettingsUserDefaults defaults(file);
    return GroupLastOpenedStore(defaults).loadGroupLastOpened();
}

TEST(LibraryGroupOrder, OpeningsReachTheFileAfterTheClickInOneWritePerBurstAndSurviveAQuit)
{
    using namespace std::chrono_literals;
    LibraryHarness h;
    h.api.groups = { libGroup("a", "A"), libGroup("b", "B"), libGroup("c", "C") };
    await(h.model.refreshGroups());
    const QString fileName = h.settings.fileName();
    // The harness clock's wall time in seconds with a fraction, the unit in which openings are
    // stored; 1500 ms gives 1.5.
    const auto seconds = [&h] { return double(h.clock.wallNow().toMSecsSinceEpoch()) / 1000.0; };

    // The order follows each opening at once; the file gets both openings later, in one write.
    QElapsedTimer sinceFirstOpening;
    // Real time and not the harness clock, because the delayed write runs on a timer of the event
    // loop.
    sinceFirstOpening.start();
    h.model.selectGroup("a");
    const double openedA = seconds();
    // Gives b a later time than a. With equal times the two would stay in server order, and the
    // check below would see a first.
    h.clock.advanceTo(5000ms);
    h.model.selectGroup("b");
    const double openedB = seconds();
    EXPECT_EQ(libGroupIDs(h.model.orderedGroups()), (QStringList { "b", "a", "c" }));
    // The turn of the event loop on which the settings would be written straight away.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    // On a slow run the delay may already be over and the write rightly done, so the file is only
    // expected to be empty while less time has passed.
    if (sinceFirstOpening.elapsed() < SettingsUserDefaults::writeDelayMs) {
        EXPECT_TRUE(openingsOnDisk(fileName).isEmpty()) << "the disk is not written on the click's frame";
    }
    // Stops at the first content seen in the file. Had each opening been written separately, the
    // comparison below could find a alone.
    ASSERT_TRUE(waitFor([&] { return !openingsOnDisk(fileName).isEmpty(); }));
    EXPECT_EQ(openingsOnDisk(fileName), (GroupLastOpenedStore::Map { { "a", openedA }, { "b", openedB } }))
        << "the first write holds the whole burst";

    // A deleted group's opening leaves the file; the group shown instead is opened anew.
    h.clock.advanceTo(10000ms);
    h.model.selectGroup("c");
    await(h.model.deleteGroup(libGroup("c", "C")));
    // There is no system group here to fall back on; the selection goes to a, the first in server
    // order, although b was opened later.
    EXPECT_EQ(h.model.selectedGroupID(), QStringLiteral("a"));
    // The clock has not moved since c was selected, so this is also the time at which a was opened
    // again.
    const double reopenedA = seconds();
    // The file already holds an older time for a, so the wait is for the new value and not just
    // for the key.
    ASSERT_TRUE(waitFor([&] { return openingsOnDisk(fileName).value("a") == reopenedA; }));
    EXPECT_EQ(openingsOnDisk(fileName), (GroupLastOpenedStore::Map { { "a", reopenedA }, { "b", openedB } }));

    // An opening just before the application quits is in the file a relaunch reads.
    h.clock.advanceTo(15000ms);
    h.model.selectGroup("b");
    QCoreApplication::sendPostedEvents(); // the click's turn of the event loop ends; no timer runs
    // Invoking the signal by name emits it without quitting, so the test goes on and can read the
    // file.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    // Read without waiting: the write must have been done inside the signal, as a timer would
    // never fire in a process that is ending.
    EXPECT_EQ(openingsOnDisk(fileName).value("b"), seconds());
}

TEST(LibraryGroupOrder, OpenedGroupsComeFirstNewestFirstTheRestInServerOrder)
{
    const QList<LibraryGroupResponse> groups
        = { libGroup("A", "A"), libGroup("S", "S", true), libGroup("B", "B"), libGroup("C", "C"), libGroup("D", "D") };
    struct Case {
        const char *name;
        GroupLastOpenedStore::Map map;
        QStringList expected;
    };
    // In the third case B (9) leads, A and D share 5 and stay in server order, and C, never
    // opened, comes last. The last case gives S the highest time, yet S is left out as it is in
    // every expected list.
    const QList<Case> cases = {
        { "nothing opened", {}, { "A", "B", "C", "D" } },
        { "only C", { { "C", 5 } }, { "C", "A", "B", "D" } },
        { "newest first, ties keep order", { { "D", 5 }, { "B", 9 }, { "A", 5 } }, { "B", "A", "D", "C" } },
        { "the system group takes no part", { { "S", 100 } }, { "A", "B", "C", "D" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(libGroupIDs(GroupLastOpenedStore::ordered(groups, c.map)), c.expected);
    }
}

TEST(LibraryGroupOrder, DropdownRowsPutTheSystemGroupFirstAndOfferOnlyGivenEntries)
{
    QVariantMap plain = LibraryViewModel::groupValue(libGroup("a", "A"));
    LibraryGroupResponse systemGroup = libGroup("s", "收集箱", true);
    systemGroup.count = LibraryGroupResponse::WordCount { 0 };
    QVariantMap system = LibraryViewModel::groupValue(systemGroup);
    LibraryGroupResponse countless = libGroup("b", "B");
    // A count object without a number, as opposed to the 0 above and to the first group, whose
    // count is left as libGroup makes it.
    countless.count = LibraryGroupResponse::WordCount { std::nullopt };
    QVariantMap noCount = LibraryViewModel::groupValue(countless);

    // The system group is passed second and has to come out first, while the other two keep their
    // order.
    const QVariantList rows = GroupDropdownRules::rows({ plain, system, noCount }, QStringLiteral("b"));
    ASSERT_EQ(rows.size(), 3);
    QStringList order;
    QList<bool> dividers;
    QList<bool> selected;
    for (const QVariant &row : rows) {
        order.append(row.toMap().value("group").toMap().value("id").toString());
        dividers.append(row.toMap().value("dividerBelow").toBool());
        selected.append(row.toMap().value("isSelected").toBool());
    }
    EXPECT_EQ(order, (QStringList { "s", "a", "b" }));
    EXPECT_EQ(dividers, (QList<bool> { true, false, false }));
    EXPECT_EQ(selected, (QList<bool> { false, false, true }));
    // The divider sets the system group apart from the rest, so without one the first row has
    // none.
    EXPECT_EQ(GroupDropdownRules::rows({ plain }, {}).first().toMap().value("dividerBelow").toBool(), false);

    EXPECT_EQ(GroupDropdownRules::menuKeys(false, false, true), QStringList { "common.deleteGroupEllipsis" });
    EXPECT_EQ(GroupDropdownRules::menuKeys(true, true, true),
        (QStringList { "common.shareGroup", "common.rename", "common.deleteGroupEllipsis" }));
    EXPECT_TRUE(GroupDropdownRules::menuKeys(false, false, false).isEmpty());
    EXPECT_EQ(GroupDropdownRules::countText(system, {}), QStringLiteral("0"));
    EXPECT_EQ(GroupDropdownRules::countText(noCount, {}), QString());
    // Without a number the suffix is dropped as well, so no unit stands there alone.
    EXPECT_EQ(GroupDropdownRules::countText(plain, QStringLiteral(" 词")), QString());
}

TEST(LibraryWordList, RowsFollowTheShownGroupByIdAndEqualStatesEmitNothing)
{
    LibraryHarness h;
    h.api.groups = { libGroup("g", "G") };
    h.api.words.insert("g", { libWord("a"), libWord("b"), libWord("c") });
    await(h.model.refreshGroups());
    LibraryWordListModel *list = h.model.currentWordsModel();
    // Attached while the list is still empty, so it checks each later change too; in Fatal mode
    // the first inconsistency aborts the run.
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    h.model.selectGroup("g");
    ASSERT_TRUE(settle());
    ASSERT_EQ(list->count(), 3);

    // The spies start after the first load, so its rows aren't counted.
    QSignalSpy resets(list, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(list, &QAbstractItemModel::dataChanged);
    // From a, b, c to c, a, d: b goes, d comes and c changes place. One removal and one insertion
    // mean that c was not taken out and put in again.
    h.model.store()->setWords({ libWord("c"), libWord("a"), libWord("d") }, "g");
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removes.count(), 1);
    EXPECT_EQ(inserts.count(), 1);
    QStringList ids;
    for (const LibraryWordListModel::Row &row : list->rows())
        ids.append(row.word.id);
    EXPECT_EQ(ids, (QStringList { "c", "a", "d" }));

    // The change of list above may have reported rows as well; from here only the repeated list
    // and the selection count.
    changes.clear();
    h.model.store()->setWords({ libWord("c"), libWord("a"), libWord("d") }, "g");
    h.model.enterSelection(std::nullopt);
    EXPECT_EQ(changes.count(), 0); // nothing selected yet: no row differs
    h.model.toggleSelection("a");
    // Only a's row differs, so one signal is expected and not one for the whole list.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(list->data(list->index(1), LibraryWordListModel::SelectedRole).toBool());
    const QVariant word = list->data(list->index(2), LibraryWordListModel::WordRole);
    EXPECT_EQ(word.value<LibraryWordItem>().content(), QStringLiteral("word-d"));
}

} // namespace
} // namespace lexo::test
