#include "support/QmlLoader.h"
#include "support/Settle.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::QmlLoader;

// The design system is a static QML module: its plugin is linked into this executable and its files
// are found through the one import path "qrc:/".
TEST(QmlModule, ImportsTheDesignSystemFromTheLinkedPlugin)
{
    QmlLoader loader;
    QQuickItem *root = loader.loadItemText(R"(
import QtQuick
import Lexo.DesignSystem

Item {
    LexoText { objectName: "label"; text: "<b>词库</b><img src=x>" }
}
)");
    ASSERT_NE(root, nullptr);
    auto *label = loader.find<QQuickItem>(QStringLiteral("label"));
    ASSERT_NE(label, nullptr);
    // Markup in a string arrives as the characters themselves.
    EXPECT_EQ(label->property("textFormat").toInt(), 0 /* Text.PlainText */);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("<b>词库</b><img src=x>"));
    EXPECT_GT(label->width(), 0);
}

TEST(QmlModule, AnUnknownTypeOfTheModuleFailsTheLoad)
{
    QmlLoader loader;
    loader.expectWarnings(true);
    QObject *root = loader.loadText("import QtQuick\nimport Lexo.DesignSystem\nItem { LexoNoSuchThing {} }\n");
    EXPECT_EQ(root, nullptr);
    ASSERT_FALSE(loader.warnings().isEmpty());
    EXPECT_TRUE(loader.warnings().join(u'\n').contains(QStringLiteral("LexoNoSuchThing")));
}

// The loader's input helpers deliver real events to the window, so handlers see what a user does.
TEST(QmlLoaderInput, ClicksTypesAndWaitsOnProperties)
{
    QmlLoader loader;
    QQuickItem *root = loader.loadItemText(R"(
import QtQuick

Item {
    property int clicks: 0
    property string lastButton: ""
    MouseArea {
        objectName: "area"
        x: 100; y: 40; width: 80; height: 30
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => { parent.clicks++; parent.lastButton = mouse.button === Qt.RightButton ? "right" : "left" }
    }
    TextInput { objectName: "input"; y: 100; width: 200; height: 30; focus: true }
}
)",
        {}, 400, 200);
    ASSERT_NE(root, nullptr);
    auto *area = loader.find<QQuickItem>(QStringLiteral("area"));
    auto *input = loader.find<QQuickItem>(QStringLiteral("input"));
    ASSERT_TRUE(area && input);

    loader.click(area);
    EXPECT_TRUE(loader.waitForProperty(root, "clicks", 1));
    loader.click(area, QPointF(5, 5), Qt::RightButton);
    EXPECT_TRUE(loader.waitForProperty(root, "lastButton", QStringLiteral("right")));
    // A click outside the area reaches nothing.
    loader.click(root, QPointF(10, 10));
    EXPECT_EQ(root->property("clicks").toInt(), 2);

    input->forceActiveFocus();
    loader.type(QStringLiteral("hello"));
    loader.key(Qt::Key_Backspace);
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("hell"));
    // Typing reached the field alone: nothing more was clicked.
    ASSERT_TRUE(test::settle());
    EXPECT_EQ(root->property("clicks").toInt(), 2);
}

TEST(QmlLoaderCapture, SavesTheWindowUnderTheTestsNameOnlyWhenAsked)
{
    QTemporaryDir folder;
    const QByteArray previous = qgetenv("LEXO_TEST_SCREENSHOT_DIR");
    QmlLoader loader;
    loader.loadItemText("import QtQuick\nRectangle { color: \"#6E854A\" }\n", {}, 120, 80);

    qunsetenv("LEXO_TEST_SCREENSHOT_DIR");
    EXPECT_TRUE(loader.capture(QStringLiteral("plain")).isEmpty());

    qputenv("LEXO_TEST_SCREENSHOT_DIR", folder.path().toUtf8());
    const QString path = loader.capture(QStringLiteral("filled"));
    if (previous.isEmpty())
        qunsetenv("LEXO_TEST_SCREENSHOT_DIR");
    else
        qputenv("LEXO_TEST_SCREENSHOT_DIR", previous);

    EXPECT_EQ(QFileInfo(path).fileName(),
        QStringLiteral("QmlLoaderCapture.SavesTheWindowUnderTheTestsNameOnlyWhenAsked.filled.png"));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2).name(), QStringLiteral("#6e854a"));
}

} // namespace
} // namespace lexo
