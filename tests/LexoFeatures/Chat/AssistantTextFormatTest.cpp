#include "LexoFeatures/Chat/AssistantTextFormat.h"

#include <QAbstractItemModelTester>
#include <QMetaEnum>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// The rows' kinds by the names QML reads them by.
QStringList assistantKinds(const AssistantTextFormat &format)
{
    const QMetaEnum names = QMetaEnum::fromType<AssistantTextFormat::BlockKind>();
    QStringList kinds;
    for (int row = 0; row < format.rowCount(); ++row)
        kinds.append(QString::fromLatin1(
            names.valueToKey(format.data(format.index(row), AssistantTextFormat::KindRole).toInt())));
    return kinds;
}

// An answer streams in: every step keeps the model contract, the blocks already finished keep their
// rows, and only the growing last block is replaced.
TEST(AssistantTextFormatTest, AStreamedAnswerKeepsItsFinishedBlocksRows)
{
    AssistantTextFormat format;
    QAbstractItemModelTester tester(&format, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList steps = {
        QStringLiteral("# Run"),
        QStringLiteral("# Run\n---\nTo mo"),
        QStringLiteral("# Run\n---\nTo move fast.\n- jog\n---"),
        QStringLiteral("# Run\n---\nTo move fast.\n- jog\n---\n1. run a race"),
    };
    format.setText(steps.at(0));
    const QPersistentModelIndex heading = format.index(0);
    QPersistentModelIndex divider;
    for (qsizetype step = 1; step < steps.size(); ++step) {
        SCOPED_TRACE(step);
        format.setText(steps.at(step));
        EXPECT_EQ(heading.row(), 0);
        if (divider.isValid()) {
            EXPECT_EQ(divider.row(), 1);
        }
        divider = format.index(1);
    }
    EXPECT_EQ(
        assistantKinds(format), (QStringList { "heading", "divider", "paragraph", "bullet", "divider", "numbered" }));
    EXPECT_EQ(format.data(format.index(5), AssistantTextFormat::NumberRole).toLongLong(), 1);

    // Shrinking back drops the rows below, the rest stay.
    const QPersistentModelIndex paragraph = format.index(2);
    format.setText(steps.at(1));
    EXPECT_EQ(assistantKinds(format), (QStringList { "heading", "divider", "paragraph" }));
    EXPECT_EQ(heading.row(), 0);
    EXPECT_FALSE(paragraph.isValid()); // "To move fast." is another block than "To mo"
}

TEST(AssistantTextFormatTest, ANewLinkColourChangesTheRowsInPlace)
{
    AssistantTextFormat format;
    QAbstractItemModelTester tester(&format, QAbstractItemModelTester::FailureReportingMode::Fatal);
    format.setText(QStringLiteral("See `run`.\n---"));
    const QString before = format.data(format.index(0), AssistantTextFormat::RichTextRole).toString();
    QSignalSpy changed(&format, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&format, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&format, &QAbstractItemModel::rowsRemoved);
    format.setLinkColor(QColor(QStringLiteral("#ff0000")));
    ASSERT_EQ(changed.count(), 1); // the link's row; the divider has no link
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(inserted.count() + removed.count(), 0);
    EXPECT_NE(format.data(format.index(0), AssistantTextFormat::RichTextRole).toString(), before);
}

} // namespace
} // namespace lexo
