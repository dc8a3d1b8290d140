/*
 * Checks the state behind the tag sheet against a timeline restored from a fake server: opening by
 * turn id takes over that turn's content type and tags, and one change signal marks an actual open
 * or close.
 */
#include "LexoFeatures/Capture/CaptureTagSheetState.h"

#include "LexoFeatures/Capture/CaptureFakes.h"
#include "support/Await.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

LexiconTag sheetTag(const QString &listKey)
{
    LexiconTag tag;
    tag.listKey = listKey;
    tag.kind = LexiconTag::Kind::membership;
    return tag;
}

TEST(CaptureTagSheetStateTest, ATurnOpensTheSheetWithItsTagsAndTypeAndOnlyAnOpenSheetCloses)
{
    CaptureRig rig;
    CaptureTurnWire phrase = wire(QStringLiteral("P"), 1, QStringLiteral("give up"));
    phrase.contentType = PreviewContentType::phrase;
    phrase.tags = QList<LexiconTag> { sheetTag(QStringLiteral("cet4")), sheetTag(QStringLiteral("ielts")) };
    rig.sync.timeline = { phrase, wire(QStringLiteral("W"), 2, QStringLiteral("bank")) };
    await(rig.timeline().restore());
    CaptureTagSheetState sheet(rig.timeline());
    QSignalSpy changes(&sheet, &CaptureTagSheetState::sheetChanged);

    // An id the timeline lacks leaves the sheet shut, and closing a sheet that is not open does
    // nothing, so the spy still counts 0.
    sheet.openFor(QStringLiteral("nowhere"));
    EXPECT_FALSE(sheet.shown());
    sheet.close();
    EXPECT_EQ(changes.size(), 0);

    const struct {
        const char *id;
        QString contentType;
        QStringList listKeys;
    } cases[] = {
        { "P", QStringLiteral("phrase"), { "cet4", "ielts" } },
        { "W", QStringLiteral("word"), {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        changes.clear();
        sheet.openFor(QString::fromLatin1(c.id));
        EXPECT_TRUE(sheet.shown());
        EXPECT_EQ(sheet.contentType(), c.contentType);
        QStringList listKeys;
        for (const QVariant &tag : sheet.wordTags())
            listKeys.append(tag.toMap().value(QStringLiteral("listKey")).toString());
        EXPECT_EQ(listKeys, c.listKeys);
        sheet.close();
        EXPECT_FALSE(sheet.shown());
        // One signal for the open and one for the close; the spy is cleared at the top of each
        // round, so earlier cases do not add to the count.
        EXPECT_EQ(changes.size(), 2);
    }
}

} // namespace
} // namespace lexo
