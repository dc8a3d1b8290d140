#include "DesignSystemQmlFixture.h"

#include "LexoDesignSystem/LexoFonts.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QQuickItem>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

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
    // Chinese and the Latin inside it in the simplified Chinese face, what it lacks in DejaVu Sans.
    const QFont font = find("style_body")->property("font").value<QFont>();
    EXPECT_EQ(font.families(), (QStringList { QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans") }));
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans CJK SC"));
    capture(QStringLiteral("styles"));
}

// The faces that draw `text` in `font` on one line.
QSet<QString> lexoTextFaces(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QSet<QString> faces;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun &run : runs)
        faces.insert(run.rawFont().familyName());
    return faces;
}

// A label that mixes Chinese with Latin letters and digits reads in one design, and a transcription
// never mixes two faces.
TEST(LexoFontsTest, MixedLabelsAndTranscriptionsEachDrawInOneFace)
{
    LexoFonts::install();
    for (const char *label :
        { "出国旅行 2", "按 Enter 翻译", "保存的词在电脑 / 手机 / 网页实时同步", "Lexo 账号 · v1.2" }) {
        SCOPED_TRACE(label);
        EXPECT_EQ(lexoTextFaces(QString::fromUtf8(label), QGuiApplication::font()),
            QSet<QString> { QStringLiteral("Noto Sans CJK SC") });
    }
    const QFont ipa(QString::fromLatin1(LexoFonts::ipaFamily));
    EXPECT_EQ(
        lexoTextFaces(QStringLiteral("/ˈæpəl ˌbɜːθ‿deɪ ʃʊʒŋ/"), ipa), QSet<QString> { QStringLiteral("DejaVu Sans") });
}

} // namespace
} // namespace lexo
