/*
 * Feeds timeline items into the list model and reads them back through its roles, as the card
 * delegate would, then replaces the item to see that its row reports the change.
 */
#include "LexoFeatures/Capture/CaptureTimelineModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// The id doubles as the word when none is given, so a test that only cares about identity can
// leave it out.
CaptureTimelineItem item(const QString &id, const QString &word = QString())
{
    CaptureTimelineItem value;
    value.id = id;
    value.word = word.isEmpty() ? id : word;
    value.translation = QStringLiteral("译");
    return value;
}

class CaptureTimelineModelTest : public ::testing::Test {
protected:
    CaptureTimelineModel model;
    // Declared after the model because it is built on it; in Fatal mode a broken model contract
    // aborts the run instead of only logging a warning.
    QAbstractItemModelTester tester { &model, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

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
    const auto turn = model.data(index, CaptureTimelineModel::TurnRole).value<CaptureTurnItem>();
    EXPECT_EQ(turn.word(), QStringLiteral("run"));
    EXPECT_EQ(turn.frequencyLabel().toString(), QStringLiteral("S1"));
    EXPECT_EQ(turn.contentType(), QStringLiteral("phrase"));
    EXPECT_FALSE(turn.isSentence());
    // The sentence flag follows the content type alone: this copy has the same tokens as the
    // phrase above, which is not a sentence although it carries them.
    CaptureTimelineItem sentence = value;
    sentence.contentType = PreviewContentType::sentence;
    EXPECT_TRUE(CaptureTurnItem(sentence).isSentence());
    EXPECT_FALSE(turn.savedGroupName().isValid());
    EXPECT_FALSE(turn.isSaved());
    const QVariantList gloss = turn.glossMeanings().toList();
    ASSERT_EQ(gloss.size(), 1);
    EXPECT_EQ(gloss.first().toMap().value(QStringLiteral("partOfSpeech")).toString(), QStringLiteral("v."));
    const QVariantList tokens = turn.sentenceTokens().toList();
    ASSERT_EQ(tokens.size(), 1);
    // Tokens reach QML in the shape of their JSON form, so a key renamed in toJson changes what
    // the delegates must read.
    EXPECT_EQ(tokens.first().toMap(), token.toJson().toVariantMap());
    EXPECT_EQ(model.data(index, CaptureTimelineModel::IdRole).toString(), QStringLiteral("a"));
    EXPECT_TRUE(model.roleNames().values().contains("turnId"));
    EXPECT_TRUE(model.roleNames().values().contains("turn"));

    // A saved group marks the turn saved, and the row reports the change.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The same id with a new group name must be taken as an update of row 0: one dataChanged, and
    // the index obtained before the change still reads the row.
    value.savedGroupName = QStringLiteral("收集箱");
    model.setItems({ value });
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(model.data(index, CaptureTimelineModel::TurnRole).value<CaptureTurnItem>().isSaved());
}

} // namespace
} // namespace lexo
