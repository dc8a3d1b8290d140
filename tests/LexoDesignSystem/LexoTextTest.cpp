#include "DesignSystemQmlFixture.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QQuickItem>

namespace lexo {
namespace {

using LexoTextTest = test::DesignSystemQmlTest;

TEST_F(LexoTextTest, StylesSetSizeWeightAndALineEvery18PointsForBody)
{
    ASSERT_NE(loader.loadItem(testQml(QStringLiteral("TextStyles.qml")), {}, 1040, 400), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));

    QQuickItem *twoLines = find("twoLines");
    ASSERT_NE(twoLines, nullptr);
    EXPECT_EQ(twoLines->property("lineCount").toInt(), 2);
    EXPECT_EQ(twoLines->height(), 36); // two body lines 18 apart
    EXPECT_EQ(twoLines->property("textFormat").toInt(), int(Qt::PlainText));

    struct Case {
        const char *name;
        int pixelSize;
        int weight;
        double height;
    };
    const Case cases[] = {
        { "style_display", 32, QFont::DemiBold, 38 },
        { "style_titleEmphasis", 22, QFont::Bold, 28 },
        { "style_body", 13, QFont::Normal, 18 },
        { "style_label", 12, QFont::Medium, 16 },
        { "style_caption", 11, QFont::Normal, 14 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem *label = find(c.name);
        ASSERT_NE(label, nullptr);
        const QFont font = label->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(label->height(), c.height);
    }
    // Latin and IPA in DejaVu Sans, Chinese falling through to the simplified Chinese face.
    const QFont font = find("style_body")->property("font").value<QFont>();
    EXPECT_EQ(font.families(), (QStringList { QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC") }));
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    capture(QStringLiteral("styles"));
}

} // namespace
} // namespace lexo
