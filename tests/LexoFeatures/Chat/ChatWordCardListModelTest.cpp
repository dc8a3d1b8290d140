/*
 * Checks the list model of word cards through its rows, roles and signals. The one test replaces
 * the whole list four times with setCards and, after each call, reads back what moved, what
 * changed or what a card's map holds. The signal spies are attached after the first fill, so they
 * count only what later calls emit.
 */
#include "LexoFeatures/Chat/ChatWordCardListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// The content repeats the word, so the nested result map can be traced back to its card.
TranslateResult cardListResult(const QString &word)
{
    TranslateResult result;
    result.content = word;
    result.translation = QStringLiteral("译");
    return result;
}

TEST(ChatWordCardListModelTest, CardsKeepTheirRowsByWordAndAChangedCardIsOneRowsChange)
{
    ChatWordCardListModel model;
    // The tester follows every later setCards call; in Fatal mode a breach of the item model
    // contract ends the run at once, even where no expectation looks.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const OpenWordCard run { QStringLiteral("run") };
    const OpenWordCard walk { QStringLiteral("walk") };
    model.setCards({ run, walk });
    ASSERT_EQ(model.count(), 2);
    EXPECT_EQ(model.data(model.index(1), ChatWordCardListModel::WordRole).toString(), QStringLiteral("walk"));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    OpenWordCard loaded = walk;
    loaded.state = OpenWordCard::State::loaded(cardListResult(QStringLiteral("walk")));
    loaded.saveState = ChatCardSaveState::saved(QStringLiteral("收集箱"), QStringLiteral("g1"), std::nullopt);
    model.setCards({ run, loaded });
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    // Counts cannot be negative, so a sum of zero rules out an insert and a remove alike: the row
    // was updated in place.
    EXPECT_EQ(inserted.count() + removed.count(), 0);
    const QVariantMap card = model.data(model.index(1), ChatWordCardListModel::CardRole).toMap();
    EXPECT_EQ(card.value(QStringLiteral("state")).toInt(), int(ChatWordCardListModel::State::loaded));
    EXPECT_EQ(card.value(QStringLiteral("saveState")).toInt(), int(ChatWordCardListModel::SaveState::saved));
    EXPECT_EQ(card.value(QStringLiteral("groupName")).toString(), QStringLiteral("收集箱"));
    EXPECT_TRUE(card.value(QStringLiteral("unitID")).isNull()) << "no unit id is null, not empty";
    EXPECT_EQ(card.value(QStringLiteral("result")).toMap().value(QStringLiteral("content")).toString(),
        QStringLiteral("walk"));

    // A retried card goes from its place to the end.
    model.setCards({ loaded, OpenWordCard { QStringLiteral("run") } });
    EXPECT_EQ(model.data(model.index(0), ChatWordCardListModel::WordRole).toString(), QStringLiteral("walk"));
    EXPECT_EQ(model.count(), 2);
    model.setCards({});
    EXPECT_EQ(model.count(), 0);
}

} // namespace
} // namespace lexo
