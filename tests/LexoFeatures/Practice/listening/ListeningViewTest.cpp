/*
 * Drives the listening screen in a QML window with clicks and keys, then checks what is visible,
 * what the view model holds and what the fakes were asked to do. Apart from the empty-state test,
 * the data goes into the harness before show(); the test then waits for a phase of the model, lets
 * the screen settle, and reads or clicks items found by object name. The word list is read as
 * short strings, so one comparison covers order, mastery and highlight. Two tests of the
 * information panel walk its item tree instead, to count items made and text signals sent, and the
 * shuffle test measures row positions while they move.
 */
#include "LexoFeatures/Practice/PracticeScreenHarness.h"
#include "LexoFeatures/Practice/drills/DrillListProbe.h"

#include "LexoCards/PronunciationLabelFormat.h"
#include "LexoFeatures/Practice/listening/ListeningSettings.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/word/Pronunciation.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeAudioPlayback.h"

#include <QAbstractItemModel>
#include <QJsonValue>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace lexo::test {
namespace {

// The lookups search again on each call and keep no item pointer, so a test can go on using them
// after the screen has replaced its items.
class ListeningViewTest : public PracticeScreenQmlTest {
protected:
    ListeningHarness &h = s.listening;

    // The size is given once, here, so that the tests that measure places, such as the toast's
    // distance from the bottom or the list's middle, work on the same layout.
    QQuickItem *show() { return showScreen(QStringLiteral("listening"), 960, 640); }
    QQuickItem *item(const char *name) const { return loader.find<QQuickItem>(QString::fromLatin1(name)); }
    // isVisible() is the effective visibility, so an item inside a hidden panel counts as not
    // shown. An item that isn't found counts as not shown too; a negative check doesn't tell the
    // two apart.
    bool shows(const char *name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // The search starts at the window's root item and returns several matches, where item() gives
    // one. Tests use it for repeated parts such as bullets and chips, and for counting a part that
    // should be there once or not at all.
    QList<QQuickItem *> visible(const char *name) const
    {
        return visibleBelow(loader.window()->contentItem(), QString::fromLatin1(name));
    }
    // The word rows as the user reads them once they rest (a new order carries them to their places):
    // "~" marks a struck-through word, "*" the highlighted one.
    QStringList rowTexts() const
    {
        // A new order reaches the view during polish, and the transitions start from there.
        // Without this wait the check below could find nothing running yet and the rows would be
        // read before they had moved.
        QQuickTest::qWaitForPolish(loader.window(), 2000);
        QQuickItem *words = item("listeningWordList");
        // `move` is the view's transition for the rows the model moved, `moveDisplaced` the one
        // for rows pushed aside by them. A list without such a transition yields a null pointer,
        // which counts as at rest.
        const auto carrying = [words] {
            for (const char *transition : { "move", "moveDisplaced" }) {
                const auto *running = qvariant_cast<QObject *>(words->property(transition));
                if (running && running->property("running").toBool())
                    return true;
            }
            return false;
        };
        // This has to be an EXPECT: gtest's ASSERT macros return nothing and don't compile in a
        // function that returns a value. After a timeout the texts are still read, so the caller's
        // comparison reports as well.
        EXPECT_TRUE(test::waitFor([&] { return !carrying(); })) << "the rows never came to rest";
        return wordList().texts();
    }
    QQuickItem *rowPart(const QString &word, const char *part) const { return wordList().rowPart(word, part); }
    // Tells the probe which object names and properties this screen's rows use. rowTexts() and
    // rowPart() both go through it, so a rename in the QML has to be followed here.
    DrillListProbe wordList() const
    {
        return { .list = item("listeningWordList"),
            .row = QStringLiteral("listeningRow"),
            .highlight = QStringLiteral("listeningRowHighlight"),
            .text = "content",
            .done = "mastered" };
    }
    QString emptyTitle() const { return item("listeningEmpty")->property("title").toString(); }
    QString emptySupporting() const { return item("listeningEmpty")->property("supporting").toString(); }
};

TEST_F(ListeningViewTest, TheEmptyStatesNameTheLibraryOrTheGroup)
{
    show();
    // There is no group to load, so the test waits for preparation to end rather than for a
    // particular display phase.
    ASSERT_TRUE(waitFor([&] { return !h.model->isPreparing(); }));
    settle();
    EXPECT_TRUE(shows("listeningEmpty"));
    EXPECT_EQ(emptyTitle(), QStringLiteral("还没有词库"));
    EXPECT_EQ(emptySupporting(), QStringLiteral("去翻译页录一句话 · 保存后自动出现在收集箱"));
    EXPECT_FALSE(shows("listeningListPanel")) << "no words: no list, whatever the switch says";
    capture(QStringLiteral("noLibrary"));

    // The screen is already up at this point, so serving the group alone is not enough:
    // loadGroups() makes the model read the list again. The title is then built from the group's
    // name, "旅行" followed by "还没有可听的词条".
    h.serve(QStringLiteral("g-empty"), {}, QStringLiteral("旅行"));
    h.loadGroups();
    EXPECT_EQ(emptyTitle(), QStringLiteral("旅行还没有可听的词条"));
    EXPECT_EQ(emptySupporting(), QStringLiteral("去翻译页存几个词或句子 · 回来磨耳朵"));
    capture(QStringLiteral("emptyGroup"));

    // A selected group that is not among the listed ones: "这个词库".
    h.startGroup(QStringLiteral("g-unlisted"));
    EXPECT_EQ(emptyTitle(), QStringLiteral("这个词库还没有可听的词条"));
}

TEST_F(ListeningViewTest, ASignOutWhileListeningShowsTheNoLibraryStateAndNoneOfTheWords)
{
    h.serve(QStringLiteral("g1"), { "a", "b" }, QStringLiteral("日常"));
    show();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::ready)));
    settle();
    ASSERT_EQ(rowTexts(), (QStringList { "word a*", "word b" }));

    await(h.model->resetForSignOut());
    // The search for old texts below looks at visible items, so it has to wait until the list
    // panel is gone; before that the rows could still be found.
    ASSERT_TRUE(loader.waitForProperty(item("listeningListPanel"), "visible", false));
    settle();
    EXPECT_TRUE(shows("listeningEmpty"));
    EXPECT_EQ(emptyTitle(), QStringLiteral("还没有词库"));
    EXPECT_TRUE(visible("listeningInfoPanel").isEmpty());
    // Searches the whole window and not just the panels, so that the old group's name or a word
    // left in a header or another corner is found too.
    for (const QString &old : { QStringLiteral("日常"), QStringLiteral("word a"), QStringLiteral("word b") })
        EXPECT_TRUE(visibleTextsContaining(loader.window()->contentItem(), old).isEmpty()) << old.toStdString();
    capture(QStringLiteral("signedOut"));
}

TEST_F(ListeningViewTest, AllWordsMasteredShowTheListWithTheMasteredSectionAndARestoreBringsPlaybackBack)
{
    h.serve(QStringLiteral("g1"), { "a", "b" }, QStringLiteral("日常"));
    // Mastered before the screen opens, so the first phase to wait for is `empty` although the
    // group has words. Unlike a group without words, this state keeps the list visible, because
    // the list is where a word can be restored.
    h.master({ "a", "b" });
    show();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::empty)));
    settle();
    EXPECT_EQ(emptyTitle(), QStringLiteral("日常的词条都已掌握"));
    EXPECT_EQ(emptySupporting(), QStringLiteral("在右侧列表点词可恢复 · 恢复后自动回到队列"));
    EXPECT_TRUE(shows("listeningListPanel"));
    EXPECT_EQ(visible("listeningMasteredHeader").size(), 1);
    EXPECT_EQ(visible("listeningMasteredDivider").size(), 1);
    EXPECT_EQ(rowTexts(), (QStringList { "~word a", "~word b" }));
    capture(QStringLiteral("allMastered"));

    // A click on a mastered row restores the word, where a click on an unmastered one jumps to it.
    // "b" becomes current because "a" is still mastered, and playback stays off until the user
    // starts it.
    loader.click(rowPart(QStringLiteral("word b"), "listeningRowWord"));
    settle();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::ready)));
    EXPECT_EQ(h.current(), QStringLiteral("b"));
    EXPECT_FALSE(h.model->isPlaying());
    EXPECT_EQ(rowTexts(), (QStringList { "~word a", "word b*" }));
    EXPECT_TRUE(h.feedback.active().isEmpty()) << "a restore shows no toast";
}

TEST_F(ListeningViewTest, PlayingShowsTheWordAndTheListAndTheRowsJumpMasterAndRestore)
{
    h.serve(QStringLiteral("g1"), { "a", "b", "c" }, QStringLiteral("日常"));
    show();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::ready)));
    settle();
    EXPECT_TRUE(shows("listeningInfoPanel"));
    EXPECT_TRUE(shows("spellingInfoTarget"));
    EXPECT_EQ(rowTexts(), (QStringList { "word a*", "word b", "word c" }));
    EXPECT_TRUE(visible("listeningMasteredHeader").isEmpty());
    EXPECT_TRUE(visible("listeningMasteredDivider").isEmpty());
    // The count is mastered words out of the group's total; it becomes "1 / 3" once "c" is
    // mastered below.
    EXPECT_EQ(item("practiceListHeaderCount")->property("text").toString(), QStringLiteral("0 / 3"));
    capture(QStringLiteral("playingWithList"));

    // Paused: a jump makes the word current and plays nothing.
    loader.click(rowPart(QStringLiteral("word c"), "listeningRowWord"));
    settle();
    EXPECT_EQ(h.current(), QStringLiteral("c"));
    EXPECT_FALSE(h.model->isPlaying());
    EXPECT_EQ(rowTexts(), (QStringList { "word a", "word b", "word c*" }));

    // Play from the island, then master the playing word from the "归档" chip.
    loader.click(item("transportPlay"));
    settle();
    ASSERT_TRUE(h.model->isPlaying());
    loader.click(item("listeningArchiveChip"));
    settle();
    ASSERT_EQ(h.feedback.active().size(), 1);
    EXPECT_EQ(h.feedback.active().first().message, QStringLiteral("已标记掌握 · 不再播放"));
    // The mastered word moves to the section at the top of the list. "c" was the last in the
    // queue, so playback goes round to "a" and carries on; restoring "c" later puts it back behind
    // "b".
    EXPECT_EQ(rowTexts(), (QStringList { "~word c", "word a*", "word b" }));
    EXPECT_TRUE(h.model->isPlaying());
    EXPECT_EQ(item("practiceListHeaderCount")->property("text").toString(), QStringLiteral("1 / 3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visible("toast").isEmpty(); }, 3000));
    // The toast's rise-in: its fade and its rise end together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("toast").last()->opacity() == 1.0; }, 3000));
    const QQuickItem *toast = visible("toast").last();
    // Maps the toast's lower edge to the scene and measures its distance from the window's bottom:
    // in a window 640 high the edge is expected at 544, give or take 2. While the toast is still
    // rising this would give a passing position, hence the wait for full opacity above.
    EXPECT_NEAR(loader.window()->height() - toast->mapToScene(QPointF(0, toast->height())).y(), 96, 2);
    capture(QStringLiteral("masteredWithToast"));

    // The state icon of a mastered row restores it.
    loader.click(rowPart(QStringLiteral("word c"), "listeningRowState"));
    settle();
    EXPECT_EQ(rowTexts(), (QStringList { "word a*", "word b", "word c" }));
    EXPECT_TRUE(h.model->isPlaying());
}

TEST_F(ListeningViewTest, ThePanelsPronunciationSpeaksTheWordWhileThePlaylistGoesOn)
{
    // The words go straight into the fake library because serve() takes ids and gives no way to
    // set a word's pronunciation, which the panel needs in order to show the phonetic label.
    LibraryWordResponse word = listeningWord(QStringLiteral("a"));
    word.pronunciation = Pronunciation::fromJson(QJsonValue(QStringLiteral("/ə/")));
    h.library.api.groups.append(libGroup(QStringLiteral("g1"), QStringLiteral("日常")));
    h.library.api.words.insert(QStringLiteral("g1"), { word, listeningWord(QStringLiteral("b")) });
    show();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::ready)));
    loader.click(item("transportPlay"));
    settle();
    ASSERT_TRUE(h.model->isPlaying());
    ASSERT_TRUE(shows("spellingInfoPhonetic"));

    loader.click(item("spellingInfoPhonetic"));
    settle();
    // Exactly one entry is expected although the playlist has been running since the click on
    // play. The panel speaks through its own speaker, and what the playlist plays doesn't show up
    // here.
    EXPECT_EQ(h.speaker.spoken, QStringList { QStringLiteral("word a") });
    EXPECT_TRUE(h.model->isPlaying());
}

// A word with stored detail fields: an example, `collocations` (bullets) and two synonyms (chips),
// every text naming the word.
LibraryWordResponse listeningDetailedWord(const QString &id, int collocations)
{
    LibraryWordResponse word = listeningWord(id);
    word.pronunciation = Pronunciation::fromJson(QJsonValue(QStringLiteral("/%1/").arg(id)));
    word.exampleSentence = QStringLiteral("An example of %1.").arg(id);
    word.exampleSentenceTranslation = QStringLiteral("%1 的例句").arg(id);
    QStringList phrases;
    // Counts from 1, so id "d" with 3 gives "d phrase 1" to "d phrase 3". showsWord() in the test
    // below builds the same strings by itself, so a change of the format has to be made in both
    // places.
    for (int i = 1; i <= collocations; ++i)
        phrases.append(QStringLiteral("%1 phrase %2").arg(id).arg(i));
    word.collocations = phrases;
    word.synonyms = QStringList { QStringLiteral("%1 like").arg(id), QStringLiteral("%1 alike").arg(id) };
    return word;
}

// Every item of `root`'s tree, itself included.
QList<QQuickItem *> listeningItemsBelow(QQuickItem *root)
{
    // Follows the visual tree through childItems(), depth first with a parent before its children,
    // and includes hidden items. The order matters: TextChanges::changed() reports in it, and a
    // test compares that report as one string.
    QList<QQuickItem *> items { root };
    for (QQuickItem *child : root->childItems())
        items.append(listeningItemsBelow(child));
    return items;
}

// While a round goes from word to word the information panel keeps its items and shows the new word's
// texts: nothing is made anew for a word whose detail has the same sections and entries, and a word
// with more or fewer entries in a section makes that section's entries anew, nothing else.
TEST_F(ListeningViewTest, ANewWordChangesThePanelsTextsWithoutMakingItsItemsAnew)
{
    h.library.api.groups.append(libGroup(QStringLiteral("g1"), QStringLiteral("日常")));
    // "a", "b" and "c" have the same number of entries in each section; "d" has a third bullet and
    // is kept for the last part of the test.
    h.library.api.words.insert(QStringLiteral("g1"),
        { listeningDetailedWord(QStringLiteral("a"), 2), listeningDetailedWord(QStringLiteral("b"), 2),
            listeningDetailedWord(QStringLiteral("c"), 2), listeningDetailedWord(QStringLiteral("d"), 3) });
    show();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::ready)));
    settle();
    const auto texts = [&](const char *name) {
        QStringList found;
        for (QQuickItem *part : visible(name))
            found.append(part->property("text").toString());
        return found;
    };
    // The panel shows `id`'s texts, its bullets and chips in order.
    const auto showsWord = [&](const QString &id, int collocations) {
        QStringList bullets;
        for (int i = 1; i <= collocations; ++i)
            bullets.append(QStringLiteral("%1 phrase %2").arg(id).arg(i));
        return texts("spellingInfoTarget") == QStringList { QStringLiteral("word ") + id }
        && texts("spellingInfoMeaning") == QStringList { QStringLiteral("词") + id } && texts("detailBullet") == bullets
            && texts("detailChipPhrase") == QStringList { id + QStringLiteral(" like"), id + QStringLiteral(" alike") }
        && visibleTextsContaining(item("listeningInfoPanel"), QStringLiteral("An example of ") + id + u'.').size() == 1;
    };
    const auto shown = [&] { return (texts("detailBullet") + texts("detailChipPhrase")).join(u'|').toStdString(); };
    // The panel must be complete before its items are recorded, or those made late for the first
    // word would later count as made for the second.
    ASSERT_TRUE(waitFor([&] { return showsWord(QStringLiteral("a"), 2); })) << shown();
    capture(QStringLiteral("detailedWord"));

    // Two records of the same items. The plain pointers are compared by address and not followed,
    // to spot items that weren't there before; the QPointers turn null when an item is destroyed.
    // A new item could get the address of a deleted one and slip past the first count, but the
    // second would still show the loss.
    const QList<QQuickItem *> first = listeningItemsBelow(item("listeningInfoPanel"));
    QList<QPointer<QQuickItem>> kept;
    for (QQuickItem *part : first)
        kept.append(part);
    // Words with the same sections, again and again, from the list and from the transport.
    const struct {
        const char *id;
        bool byList;
    } steps[] = { { "b", true }, { "c", false }, { "a", true }, { "b", false }, { "c", true }, { "a", true } };
    for (const auto &step : steps) {
        const QString id = QString::fromLatin1(step.id);
        SCOPED_TRACE(step.id);
        if (step.byList)
            loader.click(rowPart(QStringLiteral("word ") + id, "listeningRowWord"));
        else
            loader.click(item("transportNext"));
        ASSERT_TRUE(waitFor([&] { return showsWord(id, 2); })) << shown();
        // The texts can be right before layout has run. Polishing first means the tree is counted
        // in its final state for this word.
        QQuickTest::qWaitForPolish(loader.window());
        const QList<QQuickItem *> now = listeningItemsBelow(item("listeningInfoPanel"));
        qsizetype made = 0;
        for (QQuickItem *part : now)
            made += first.contains(part) ? 0 : 1;
        const qsizetype dropped
            = std::count_if(kept.cbegin(), kept.cend(), [](const auto &part) { return part.isNull(); });
        EXPECT_EQ(made, 0) << "items made for the new word";
        EXPECT_EQ(dropped, 0) << "items dropped for the new word";
    }

    // One more bullet: that section's bullets are made again, the rest of the panel stays; back to two,
    // the surplus one goes.
    QList<QPointer<QQuickItem>> chips;
    for (QQuickItem *chip : visible("detailChip"))
        chips.append(chip);
    ASSERT_EQ(chips.size(), 2);
    loader.click(rowPart(QStringLiteral("word d"), "listeningRowWord"));
    ASSERT_TRUE(waitFor([&] { return showsWord(QStringLiteral("d"), 3); })) << shown();
    const QList<QQuickItem *> shownChips = visible("detailChip");
    // An item has to be alive and also still among the visible chips, so one that was kept but
    // hidden and replaced by another would fail.
    for (const QPointer<QQuickItem> &chip : chips)
        EXPECT_TRUE(chip && shownChips.contains(chip.data()));
    capture(QStringLiteral("moreBullets"));
    // Going from three bullets to two, showsWord() passes only if the third is no longer visible,
    // because it compares the complete list.
    loader.click(rowPart(QStringLiteral("word a"), "listeningRowWord"));
    EXPECT_TRUE(waitFor([&] { return showsWord(QStringLiteral("a"), 2); })) << shown();
}

// The text-changed signal of each item below `root` that has one, counted.
class TextChanges {
public:
    explicit TextChanges(QQuickItem *root)
    {
        // The items are collected once, here. One made later isn't watched, so the panel has to be
        // complete before this object is created and should keep its items while it is in use.
        for (QQuickItem *part : listeningItemsBelow(root)) {
            const QMetaObject *meta = part->metaObject();
            // The signal comes in two forms: without an argument, as for a `text` property
            // declared in QML, and with the new string, as for Qt Quick's Text. indexOfSignal()
            // returns -1 for a signature the item lacks, and an item with neither is left out.
            int signal = meta->indexOfSignal("textChanged()");
            if (signal < 0)
                signal = meta->indexOfSignal("textChanged(QString)");
            if (signal >= 0)
                m_spies.push_back({ part, std::make_unique<QSignalSpy>(part, meta->method(signal)) });
        }
    }

    // Drops the recorded signals but keeps the connections, so that each round counts its own
    // changes.
    void clear()
    {
        for (const auto &watched : m_spies)
            watched.spy->clear();
    }
    // Each item whose text changed, with how often, hidden ones marked.
    [[nodiscard]] QStringList changed() const
    {
        QStringList found;
        for (const auto &watched : m_spies) {
            if (watched.spy->count() > 0)
                found.append(QStringLiteral("%1%2 ×%3")
                                 .arg(watched.item->isVisible() ? QString() : QStringLiteral("hidden "),
                                     watched.item->objectName())
                                 .arg(watched.spy->count()));
        }
        return found;
    }

private:
    struct Watched {
        QPointer<QQuickItem> item;
        // QSignalSpy can be neither copied nor moved, so it is held by pointer to let the vector
        // grow.
        std::unique_ptr<QSignalSpy> spy;
    };
    std::vector<Watched> m_spies;
};

// While a round goes from word to word the panel sets each text that changes once, for the new word
// only: the pronunciation label, which takes the word's transcription, its text and its stress marks
// one after another, shows the new transcription once, and no hidden part of the panel takes the word.
TEST_F(ListeningViewTest, ANewWordSetsEachOfThePanelsShownTextsOnce)
{
    h.library.api.groups.append(libGroup(QStringLiteral("g1"), QStringLiteral("日常")));
    // Four words of the same shape, so that going from one to the next makes no new items and the
    // watched set stays complete through the rounds.
    h.library.api.words.insert(QStringLiteral("g1"),
        { listeningDetailedWord(QStringLiteral("a"), 2), listeningDetailedWord(QStringLiteral("b"), 2),
            listeningDetailedWord(QStringLiteral("c"), 2), listeningDetailedWord(QStringLiteral("d"), 2) });
    show();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::ready)));
    settle();
    QQuickTest::qWaitForPolish(loader.window());
    QQuickItem *panel = item("listeningInfoPanel");
    ASSERT_TRUE(panel);
    TextChanges texts(panel);
    // Each pronunciation label's outputs, the hidden ones' included.
    std::vector<std::unique_ptr<QSignalSpy>> labels;
    for (QQuickItem *part : listeningItemsBelow(panel)) {
        // The formatter is a plain object and not an item, so the walk over items doesn't meet it.
        // Direct children suffice because the loop visits every item; a recursive search could
        // find the same formatter again from an ancestor and count its signals twice.
        for (auto *format : part->findChildren<PronunciationLabelFormat *>(Qt::FindDirectChildrenOnly))
            labels.push_back(std::make_unique<QSignalSpy>(format, &PronunciationLabelFormat::outputChanged));
    }
    ASSERT_FALSE(labels.empty());
    // The screen opens on "a", so the first "next" leads to "b". The last one goes from "d" round
    // to "a", which relies on the queue loop being on at the start.
    for (const char *id : { "b", "c", "d", "a" }) {
        SCOPED_TRACE(id);
        texts.clear();
        for (const auto &label : labels)
            label->clear();
        loader.click(item("transportNext"));
        ASSERT_TRUE(waitFor([&] { return h.current() == QString::fromLatin1(id); }));
        settle();
        QQuickTest::qWaitForPolish(loader.window());
        ASSERT_EQ(item("spellingInfoTarget")->property("text").toString(), QStringLiteral("word ") + QLatin1String(id));
        EXPECT_TRUE(item("spellingInfoPhonetic")->isVisible());
        // The names come in tree order, and "detailBullet" and "detailChipPhrase" stand twice
        // because each word has two of them. A text set twice would read "×2" and a hidden item
        // would bring the "hidden" prefix; either breaks the match, and so does reordering the
        // panel's parts.
        EXPECT_EQ(texts.changed().join(QStringLiteral(", ")).toStdString(),
            "spellingInfoTarget ×1, spellingInfoMeaning ×1, phonetics ×1, detailText_example_sentence ×1, "
            "detailTranslation_example_sentence ×1, detailBullet ×1, detailBullet ×1, detailChipPhrase ×1, "
            "detailChipPhrase ×1");
        int outputs = 0;
        // Summed over the labels, hidden ones included: one output from the label on show and none
        // from the others. A label that put out a half-updated state first would raise the sum to
        // 2.
        for (const auto &label : labels)
            outputs += int(label->count());
        EXPECT_EQ(outputs, 1) << "the pronunciation labels' outputs";
    }
}

TEST_F(ListeningViewTest, TheListKeepsThePlayingWordInTheMiddle)
{
    QStringList ids;
    // Pads to two digits, giving "w01" to "w40", enough words that the list has to scroll.
    for (int i = 1; i <= 40; ++i)
        ids.append(QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0')));
    h.serve(QStringLiteral("g1"), ids, QStringLiteral("日常"));
    // Stored before the screen opens, so that the model resumes at "w30" and the list has to bring
    // a row far down into view by itself.
    h.library.defaults.setValue(ListeningSettings::lastUnitIdKey, QStringLiteral("w30"));
    show();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::ready)));
    QQuickItem *list = item("listeningWordList");
    const double middle = list->mapToScene(QPointF(0, list->height() / 2)).y();
    const auto rowMiddle = [&] {
        // The current id "w30" becomes "30" and then the row text "word w30". A row far from the
        // visible part may not exist yet in a list view; -1 then lies far enough from the middle
        // for the wait to go on.
        QQuickItem *row = rowPart(QStringLiteral("word w%1").arg(h.current().mid(1)), "listeningRowWord");
        return row ? row->mapToScene(QPointF(0, row->height() / 2)).y() : -1.0;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(rowMiddle() - middle) < 2; }, 2000)) << rowMiddle();

    h.model->jump(QStringLiteral("w05"));
    // Four rows above "w05" are too few to bring it down to the middle, so the list stops at its
    // top. The wait accepts either outcome to end promptly, and the line after it demands the top.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(rowMiddle() - middle) < 2 || list->property("atYBeginning").toBool(); }, 2000));
    EXPECT_TRUE(list->property("atYBeginning").toBool()) << "w05 cannot go higher than the top of the list";
    // "w20" has 19 rows above and 20 below, so neither end of the list keeps it from the middle.
    h.model->jump(QStringLiteral("w20"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(rowMiddle() - middle) < 2; }, 2000)) << rowMiddle();
}

TEST_F(ListeningViewTest, TheListToggleHidesTheListAndIsStoredForTheDrills)
{
    h.serve(QStringLiteral("g1"), { "a", "b" }, QStringLiteral("日常"));
    show();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::ready)));
    settle();
    ASSERT_TRUE(shows("listeningListPanel"));
    loader.click(item("practiceListToggle"));
    ASSERT_TRUE(loader.waitForProperty(item("listeningListPanel"), "visible", false));
    EXPECT_FALSE(h.library.defaults.boolValue(PracticePreferences::showItemsListKey));
    EXPECT_TRUE(shows("listeningInfoPanel"));
    capture(QStringLiteral("playingWithoutList"));

    // By keyboard: Tab reaches the toggle, Space switches the list back on.
    item("practiceListToggle")->forceActiveFocus(Qt::TabFocusReason);
    loader.key(Qt::Key_Space);
    ASSERT_TRUE(loader.waitForProperty(item("listeningListPanel"), "visible", true));
    EXPECT_TRUE(h.library.defaults.boolValue(PracticePreferences::showItemsListKey));

    // The loop button cycles queue → single → off; the shuffle button switches shuffle.
    loader.click(item("transportLoop"));
    EXPECT_EQ(h.model->config().queueLoop, QueueLoopMode::single);
    EXPECT_EQ(item("transportLoop")->property("symbol").toString(), QStringLiteral("repeat.1"));
    loader.click(item("transportLoop"));
    EXPECT_EQ(h.model->config().queueLoop, QueueLoopMode::off);
    EXPECT_FALSE(item("transportLoop")->property("lit").toBool());
    loader.click(item("transportShuffle"));
    EXPECT_TRUE(h.model->config().shuffle);
    EXPECT_TRUE(item("transportShuffle")->property("lit").toBool());
}

// Turning shuffle on or off carries the rows to their new places, time after time: right after the
// new order the moved rows still stand away from their new places, then all come to rest in it.
TEST_F(ListeningViewTest, ShufflingCarriesTheRowsToTheirNewPlaces)
{
    h.serve(QStringLiteral("g1"), { "a", "b", "c", "d", "e", "f", "g", "h" }, QStringLiteral("日常"));
    show();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::ready)));
    settle();
    QQuickItem *list = item("listeningWordList");
    ASSERT_TRUE(list);
    // Each row's word and its top in the list, top to bottom.
    const auto rows = [&] {
        QList<std::pair<QString, double>> found;
        // The row's parent holds the word in its `content` property. The position is mapped to the
        // list rather than read from `y`, so that it shows where the row stands at this moment,
        // even on its way.
        for (QQuickItem *row : visibleBelow(list, QStringLiteral("listeningRow")))
            found.append({ row->parentItem()->property("content").toString(), row->mapToItem(list, QPointF()).y() });
        return found;
    };
    QList<double> places;
    for (const auto &row : rows())
        places.append(row.second);
    ASSERT_EQ(places.size(), 8);
    // The rows stand in the places they had at rest, each in one; their words in that order.
    const auto atRest = [&](QStringList *order) {
        const QList<std::pair<QString, double>> now = rows();
        if (now.size() != places.size())
            return false;
        order->clear();
        for (int i = 0; i < now.size(); ++i) {
            if (std::abs(now[i].second - places[i]) > 0.5)
                return false;
            order->append(now[i].first);
        }
        return true;
    };

    // The words in the list's order, as the model holds them.
    const auto modelOrder = [&] {
        auto *model = qvariant_cast<QAbstractItemModel *>(list->property("model"));
        // Looks up the role's number by its name, so the test doesn't depend on how the model
        // numbers its roles.
        const int content = model->roleNames().key("content");
        QStringList words;
        for (int row = 0; row < model->rowCount(); ++row)
            words.append(model->index(row, 0).data(content).toString());
        return words;
    };

    QStringList order;
    ASSERT_TRUE(atRest(&order));
    int carried = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Copied first because the wait below writes to `order` on each poll.
        const QStringList before = order;
        loader.click(item("transportShuffle"));
        // The sequence matters: the model has its new order as soon as the click returns,
        // polishing makes the view take it up and start moving, and the positions are read right
        // then. Settling in between would let the rows arrive, and the check for rows still on
        // their way would fail.
        const QStringList after = modelOrder();
        QQuickTest::qWaitForPolish(list);
        const QList<std::pair<QString, double>> right = rows();
        ASSERT_TRUE(test::waitFor([&] { return atRest(&order) && order == after; })) << "the rows never came to rest";
        if (order == before)
            continue; // a shuffle may draw the order it had
        bool away = false;
        // Compares where a row stood just after the change with the place its word ends in. If "a"
        // goes from first to third, indexOf() gives 2, while the row was still near places[0]. One
        // such row is enough; had the rows jumped, none would be away.
        for (const auto &row : right)
            away = away || std::abs(row.second - places[order.indexOf(row.first)]) > 0.5;
        EXPECT_TRUE(away) << "the rows jumped to their new places";
        ++carried;
    }
    // Shuffle goes on, off, on, off. A draw equal to the served order leaves two rounds without
    // movement, switching on and switching off again, so two is what remains after one such draw.
    EXPECT_GE(carried, 2);
    capture(QStringLiteral("shuffled"));
}

TEST_F(ListeningViewTest, TheLoopButtonShowsEachLoopModeBySymbolLightAndHelp)
{
    h.serve(QStringLiteral("g1"), { "a", "b" }, QStringLiteral("日常"));
    show();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::ready)));
    settle();
    const struct {
        QueueLoopMode loop;
        const char *symbol;
        bool lit;
        QString help;
    } cases[] = {
        { QueueLoopMode::queue, "repeat", true, QStringLiteral("列表循环 · 点击改单词循环") },
        { QueueLoopMode::single, "repeat.1", true, QStringLiteral("单词循环 · 点击关闭") },
        { QueueLoopMode::off, "repeat", false, QStringLiteral("不循环 · 点击开列表循环") },
        { QueueLoopMode::queue, "repeat", true, QStringLiteral("列表循环 · 点击改单词循环") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(rawValue(c.loop).toStdString());
        // Stops the test on a wrong mode, since the clicks that follow would be one step out as
        // well.
        ASSERT_EQ(h.model->config().queueLoop, c.loop);
        QQuickItem *button = item("transportLoop");
        EXPECT_EQ(button->property("symbol").toString(), QString::fromLatin1(c.symbol));
        EXPECT_EQ(button->property("lit").toBool(), c.lit);
        EXPECT_EQ(button->property("help").toString(), c.help);
        loader.click(button);
        settle();
    }
}

TEST_F(ListeningViewTest, TheSpinnerShowsWhileTheGroupLoadsAndTheFailureViewRetries)
{
    h.serve(QStringLiteral("g1"), { "a", "b" }, QStringLiteral("日常"));
    // The gate is put in before the screen opens and holds back the word fetch, so the spinner can
    // be checked right after show() without a race against loading.
    h.library.api.gates.insert(QStringLiteral("fetchWords"), LibraryGate {});
    show();
    EXPECT_TRUE(shows("listeningSpinner"));
    EXPECT_FALSE(shows("listeningEmpty"));
    capture(QStringLiteral("spinner"));

    // Set while the words are still held back. Loading the words then succeeds, but neither can be
    // spoken, and that is what leads to the error phase.
    h.rig.speech.failing = { QStringLiteral("word a"), QStringLiteral("word b") };
    // Released through the map's own entry, and before the map is cleared: afterwards the
    // subscript would create a fresh gate and release that one instead.
    h.library.api.gates[QStringLiteral("fetchWords")].release();
    h.library.api.gates.clear();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::error)));
    settle();
    EXPECT_TRUE(shows("listeningFailure"));
    EXPECT_FALSE(shows("listeningSpinner"));
    EXPECT_FALSE(item("practiceListToggle")->isEnabled());
    capture(QStringLiteral("failure"));

    // The speech has to work again before the click, or the retry would end in the same failure.
    h.rig.speech.failing.clear();
    loader.click(item("listeningRetry"));
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::ready)));
    EXPECT_EQ(h.current(), QStringLiteral("a"));
    EXPECT_FALSE(shows("listeningFailure"));
}

TEST_F(ListeningViewTest, ComingBackWhilePlayingReloadsNothing)
{
    h.serve(QStringLiteral("g1"), { "a", "b" }, QStringLiteral("日常"));
    QQuickItem *root = show();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::ready)));
    loader.click(item("transportPlay"));
    settle();
    ASSERT_TRUE(h.model->isPlaying());
    // The counts are taken once playback is running and settled, so the fetches of the first load
    // are part of the baseline.
    const int fetches
        = h.library.api.count(QStringLiteral("fetchGroups")) + h.library.api.count(QStringLiteral("fetchWords"));
    const qsizetype enqueued = h.rig.player.calls.size();
    // Hiding and showing the screen's root stands for leaving the page and returning. The
    // unchanged number of player calls shows that the running playback was neither restarted nor
    // queued again.
    root->setVisible(false);
    settle();
    root->setVisible(true);
    settle();
    EXPECT_EQ(h.library.api.count(QStringLiteral("fetchGroups")) + h.library.api.count(QStringLiteral("fetchWords")),
        fetches);
    EXPECT_EQ(h.rig.player.calls.size(), enqueued);
    EXPECT_TRUE(h.model->isPlaying());
}

TEST_F(ListeningViewTest, TheSettingsPanelEditsEverySettingFromItsChipsAndSteppers)
{
    h.serve(QStringLiteral("g1"), { "a" }, QStringLiteral("日常"));
    show();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.get(), "displayPhase", QVariant::fromValue(ListeningViewModel::Phase::ready)));
    loader.click(item("practiceSettingsButton"));
    ASSERT_TRUE(loader.waitForProperty(loader.find("practiceSettingsPopover"), "opened", true));
    settle();
    capture(QStringLiteral("settingsOpened"));
    // The chips of every row are numbered from 0, so "chip1" exists several times; searching below
    // the row's own container picks the right one. A chip that isn't there gives null.
    const auto chip = [&](int row, int index) {
        QQuickItem *chips = item(QStringLiteral("listeningSettingsChips%1").arg(row).toLatin1().constData());
        const QList<QQuickItem *> found = visibleBelow(chips, QStringLiteral("chip%1").arg(index));
        return found.isEmpty() ? nullptr : found.first();
    };
    const auto chipLabels = [&](int row) {
        QStringList labels;
        // Asks for more chips than the rows checked below have, seven and five, and skips the
        // missing ones, so an extra chip would show up in the comparison.
        for (int i = 0; i < 8; ++i) {
            if (QQuickItem *c = chip(row, i))
                labels.append(c->property("Accessible.name").toString().isEmpty()
                        ? visibleBelow(c, QStringLiteral("chipLabel")).first()->property("text").toString()
                        : c->property("Accessible.name").toString());
        }
        return labels;
    };
    EXPECT_EQ(chipLabels(1), (QStringList { "连续", "0.5秒", "1秒", "1.5秒", "2秒", "3秒", "自定义" }));
    EXPECT_EQ(chipLabels(2), (QStringList { "0.5×", "0.75×", "1×", "1.25×", "自定义" }));

    loader.click(chip(0, 1)); // 3 遍
    settle();
    EXPECT_EQ(h.model->config().repeatPerWord, 3);
    // Checked on the playback queue as well as on the model, because a setting has to reach the
    // queue to change what is heard.
    EXPECT_EQ(h.rig.queue.config().repeatPerWord, 3);

    // Index 4 is the fifth label in the list for row 2, "自定义". It opens a stepper that starts from
    // the current speed, 1×, and one step adds 0.05.
    loader.click(chip(2, 4)); // 自定义 speed
    settle();
    ASSERT_TRUE(shows("listeningSettingsCustom2"));
    EXPECT_EQ(item("listeningSettingsValue2")->property("text").toString(), QStringLiteral("1×"));
    loader.click(item("listeningStepper2Up"));
    settle();
    EXPECT_EQ(h.model->config().speed, 1.05);
    EXPECT_EQ(item("listeningSettingsValue2")->property("text").toString(), QStringLiteral("1.05×"));

    loader.click(chip(3, 1)); // 15 minutes
    settle();
    EXPECT_EQ(h.model->sleepTimerMinutesValue(), 15);
    loader.click(chip(1, 6)); // 自定义 gap
    loader.click(item("listeningStepper1Up"));
    loader.click(item("listeningStepper1Up"));
    loader.click(item("listeningStepper1Up"));
    settle();
    // EXPECT_EQ compares doubles exactly. Adding 0.1 three times gives 0.30000000000000004, which
    // is not the double written as 0.3, so a stepper that merely added up would fail here; the
    // value has to be rounded after a step.
    EXPECT_EQ(h.model->config().repeatGapSeconds, 0.3);
    EXPECT_EQ(item("listeningSettingsValue1")->property("text").toString(), QStringLiteral("0.3 秒"));
    capture(QStringLiteral("settingsPanel"));

    QQuickItem *chinese = item("listeningSettingsChinese");
    EXPECT_EQ(chinese->property("subtitle").toString(), QStringLiteral("英文后跟一遍中文 · 中文始终显示"));
    // Emits the row's `toggled` signal by name instead of clicking. This checks that the model and
    // the subtitle follow the signal, and the argument type has to match the signal's declaration.
    QMetaObject::invokeMethod(chinese, "toggled", Q_ARG(bool, false));
    settle();
    EXPECT_FALSE(h.model->config().includeZhAudio);
    EXPECT_EQ(chinese->property("subtitle").toString(), QStringLiteral("只放英文 · 中文始终显示"));

    loader.key(Qt::Key_Escape);
    ASSERT_TRUE(loader.waitForProperty(loader.find("practiceSettingsPopover"), "opened", false));
}

} // namespace
} // namespace lexo::test
