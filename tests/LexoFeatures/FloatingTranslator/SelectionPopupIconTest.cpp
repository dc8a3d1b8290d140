/*
 * Loads one selection icon into a small QML scene and follows it from rest through hover to a
 * click. Size, colour and scale are checked at rest first, since the mouse move afterwards changes
 * the scale.
 */
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/LexoColor.h"
#include "support/Settle.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::settle;

class SelectionPopupIconTest : public test::DesignSystemQmlTest { };

TEST_F(SelectionPopupIconTest, APrimaryCircleThatGrowsUnderThePointerAndSaysWhatItDoes)
{
    QQuickItem *root = loader.loadItemText(R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.FloatingTranslator

Rectangle {
    property int clicks: 0
    color: LexoColor.surface
    SelectionPopupIcon { objectName: "icon"; x: 43; y: 23; onClicked: parent.clicks += 1 }
})",
        {}, 120, 80);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    settle();
    QQuickItem *icon = find("icon");
    QQuickItem *button = find("selectionPopupButton");
    QQuickItem *circle = find("selectionPopupCircle");
    EXPECT_EQ(icon->size(), QSizeF(34, 34));
    EXPECT_EQ(circle->size(), QSizeF(30, 30));
    EXPECT_EQ(circle->property("color").value<QColor>(), LexoColor::primary());
    EXPECT_DOUBLE_EQ(button->scale(), 1.0);
    capture(QStringLiteral("icon"));

    // mouseMove takes a position in the window, so the point is mapped from the button's own
    // coordinates; the icon itself sits at (43, 23).
    QTest::mouseMove(loader.window(), button->mapToScene(QPointF(15, 15)).toPoint());
    settle();
    // The hover grows the button over its animation.
    EXPECT_TRUE(test::waitFor([&] { return qFuzzyCompare(button->scale(), 1.1); }));
    EXPECT_DOUBLE_EQ(button->scale(), 1.1);
    capture(QStringLiteral("hovered"));

    // The pointer still rests on the enlarged button. The click has to leave the component through
    // onClicked and raise the root's counter from 0 to exactly 1.
    loader.click(button);
    EXPECT_EQ(root->property("clicks").toInt(), 1);
}

} // namespace
} // namespace lexo
