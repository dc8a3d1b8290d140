#include "LexoFeatures/Capture/CaptureTimelineModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

CaptureTimelineItem item(const QString &id, const QString &word = QString())
{
    CaptureTimelineItem value;
    value.id = id;
    value.word = word.isEmpty() ? id : word;
    value.translation = QStringLiteral("译");
    return value;
}

QList<CaptureTimelineItem> items(const QStringList &ids)
{
    QList<CaptureTimelineItem> out;
    for (const QString &id : ids)
        out.append(item(id));
    return out;
}

struct Spies {
    explicit Spies(QAbstractItemModel *model)
        : inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , moved(model, &QAbstractItemModel::rowsMoved)
        , changed(model, &QAbstractItemModel::dataChanged)
        , reset(model, &QAbstractItemModel::modelReset)
        , layout(model, &QAbstractItemModel::layoutChanged)
    {
    }
    QSignalSpy inserted, removed, moved, changed, reset, layout;
    [[nodiscard]] qsizetype total() const
    {
        return inserted.size() + removed.size() + moved.size() + changed.size() + reset.size() + layout.size();
    }
};

class CaptureTimelineModelTest : public ::testing::Test {
protected:
    CaptureTimelineModel model;
    QAbstractItemModelTester tester { &model, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(CaptureTimelineModelTest, AnEqualListChangesNothing)
{
    model.setItems(items({ "a", "b", "c" }));
    Spies spies(&model);
    model.setItems(items({ "a", "b", "c" }));
    EXPECT_EQ(spies.total(), 0);
}

TEST_F(CaptureTimelineModelTest, EachKindOfChangeUsesItsOwnSignalAndRowsKeepTheirIdentity)
{
    model.setItems(items({ "a", "b", "c" }));
    const QPersistentModelIndex b(model.index(1));
    Spies spies(&model);

    model.setItems(items({ "a", "b", "c", "d" })); // append
    EXPECT_EQ(spies.inserted.size(), 1);
    model.setItems(items({ "a", "c", "d" })); // delete
    EXPECT_EQ(spies.removed.size(), 1);
    EXPECT_FALSE(b.isValid());

    const QPersistentModelIndex d(model.index(2));
    QList<CaptureTimelineItem> renamed = items({ "a", "c", "d" });
    renamed[2].savedGroupName = QStringLiteral("收集箱");
    model.setItems(renamed); // saved state of one row
    EXPECT_EQ(spies.changed.size(), 1);
    EXPECT_EQ(d.row(), 2);
    EXPECT_TRUE(model.data(d, CaptureTimelineModel::IsSavedRole).toBool());

    model.setItems(items({ "d", "a", "c" })); // a reorder moves rows
    EXPECT_GE(spies.moved.size(), 1);
    EXPECT_EQ(d.row(), 0);
    EXPECT_EQ(spies.reset.size() + spies.layout.size(), 0);
}

TEST_F(CaptureTimelineModelTest, RandomListsAreReachedWithoutResets)
{
    QRandomGenerator random(21);
    const QStringList pool { "a", "b", "c", "d", "e", "f", "g", "h" };
    Spies spies(&model);
    for (int round = 0; round < 300; ++round) {
        QList<CaptureTimelineItem> target;
        const int size = int(random.bounded(7));
        for (int i = 0; i < size; ++i) {
            CaptureTimelineItem next = item(pool.at(int(random.bounded(int(pool.size())))));
            if (random.bounded(3) == 0)
                next.savedUnitID = QStringLiteral("u");
            target.append(next);
        }
        model.setItems(target);
        ASSERT_EQ(model.items(), target) << round;
        ASSERT_EQ(model.rowCount(), target.size());
        for (int row = 0; row < model.rowCount(); ++row)
            ASSERT_EQ(model.data(model.index(row), CaptureTimelineModel::IdRole).toString(), target.at(row).id);
    }
    EXPECT_EQ(spies.reset.size() + spies.layout.size(), 0);
}

TEST_F(CaptureTimelineModelTest, RolesCarryTheCardValues)
{
    CaptureTimelineItem value = item(QStringLiteral("a"), QStringLiteral("run"));
    value.frequency = LongmanFrequency::longmanS1;
    value.meanings = QList<TranslationMeaning> { { QStringLiteral("v."), QStringLiteral("跑") } };
    value.contentType = PreviewContentType::phrase;
    SentenceToken token;
    token.word = QStringLiteral("run");
    token.ipaUS = QStringLiteral("rʌn");
    token.stressed = true;
    value.sentenceTokens = QList<SentenceToken> { token };
    model.setItems({ value });
    const QModelIndex index = model.index(0);
    EXPECT_EQ(model.data(index, CaptureTimelineModel::WordRole).toString(), QStringLiteral("run"));
    EXPECT_EQ(model.data(index, CaptureTimelineModel::FrequencyLabelRole).toString(), QStringLiteral("S1"));
    EXPECT_EQ(model.data(index, CaptureTimelineModel::ContentTypeRole).toString(), QStringLiteral("phrase"));
    EXPECT_FALSE(model.data(index, CaptureTimelineModel::SavedGroupNameRole).isValid());
    const QVariantList gloss = model.data(index, CaptureTimelineModel::GlossMeaningsRole).toList();
    ASSERT_EQ(gloss.size(), 1);
    EXPECT_EQ(gloss.first().toMap().value(QStringLiteral("partOfSpeech")).toString(), QStringLiteral("v."));
    const QVariantList tokens = model.data(index, CaptureTimelineModel::SentenceTokensRole).toList();
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_EQ(tokens.first().toMap(), token.toJson().toVariantMap());
    EXPECT_TRUE(model.roleNames().values().contains("turnId"));
    EXPECT_TRUE(model.roleNames().values().contains("sentenceTokens"));
}

} // namespace
} // namespace lexo
