/*
 * Loads the floating panel's header into a window from QML text and checks its two buttons by
 * mouse and keyboard. The pin state is a C++ object over temporary settings that the scene
 * receives as a property, so a click in QML can be followed into the object and the stored value;
 * collapses are counted by the scene itself. A test calls load() first, because the buttons are
 * looked up in the loaded scene.
 */
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoFeatures/FloatingTranslator/FloatingPinState.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::settle;

// Made before the loader, so that the scene never outlives the pin state it shows.
struct FloatingHeaderHarness {
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    FloatingPinState pinState { defaults, DesktopCapabilities {} };
};

// Bases are built in the order listed and destroyed in reverse, so naming the harness first is
// what makes it outlive the loader.
class FloatingTranslatorHeaderTest : public FloatingHeaderHarness, public test::DesignSystemQmlTest {
protected:
    void load()
    {
        // The scene declares its pin state as required, so it cannot be created without the value
        // passed in the map.
        root = loader.loadItemText(R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.FloatingTranslator

Rectangle {
    id: scene
    required property FloatingPinState pinState
    property int collapses: 0
    color: LexoColor.surface
    FloatingTranslatorHeader { x: 12; y: 12; pinState: scene.pinState; onCollapse: scene.collapses += 1 }
})",
            { { QStringLiteral("pinState"), QVariant::fromValue(static_cast<QObject *>(&pinState)) } }, 390, 140);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        settle();
    }
    static QString text(QQuickItem *item, const char *property) { return item->property(property).toString(); }
    QString symbol(const char *button) const
    {
        return find(button)->findChild<QQuickItem *>(QStringLiteral("chromeIconSymbol"))->property("symbol").toString();
    }
    void hover(QQuickItem *item)
    {
        // The mouse moves in window coordinates, so a point 12 in from the button's corner is
        // mapped to the scene first.
        QTest::mouseMove(loader.window(), item->mapToScene(QPointF(12, 12)).toPoint());
        settle();
    }

    QQuickItem *root = nullptr;
};

TEST_F(FloatingTranslatorHeaderTest, CollapseAndPinSayWhatTheyDoAndThePinIsKept)
{
    load();
    QQuickItem *collapse = find("floatingCollapseButton");
    QQuickItem *pin = find("floatingPinButton");
    EXPECT_EQ(text(collapse, "help"), QStringLiteral("收起（Esc 同效 · 热键或菜单栏再次呼出）"));
    EXPECT_EQ(text(collapse, "name"), QStringLiteral("收起浮窗"));
    EXPECT_EQ(text(pin, "help"), QStringLiteral("钉住：保持悬浮，不随失焦收起"));
    EXPECT_EQ(text(pin, "name"), QStringLiteral("钉住"));
    EXPECT_EQ(symbol("floatingPinButton"), QStringLiteral("pin"));
    capture(QStringLiteral("unpinned"));

    loader.click(pin);
    settle();
    EXPECT_TRUE(pinState.isPinned());
    // The click is followed by a write to the settings, not only by a change of the object.
    EXPECT_TRUE(defaults.boolValue(FloatingPinState::pinnedKey));
    EXPECT_EQ(symbol("floatingPinButton"), QStringLiteral("pin.fill"));
    EXPECT_EQ(text(pin, "help"), QStringLiteral("已钉住：切到其他应用时保持悬浮（点击取消）"));
    EXPECT_EQ(text(pin, "name"), QStringLiteral("取消钉住"));
    hover(pin);
    EXPECT_TRUE(pin->property("hovered").toBool());
    // The tooltip shows the help after its delay, fully faded in before the picture is taken.
    const QString help = text(pin, "help");
    ASSERT_TRUE(test::waitFor([&] { return test::tooltipFullyShown(loader.window()->contentItem(), help); }))
        << "the pin's help never showed as its tooltip";
    settle();
    capture(QStringLiteral("pinnedHovered"));

    loader.click(collapse);
    EXPECT_EQ(root->property("collapses").toInt(), 1);
    // The keyboard reaches both buttons.
    loader.key(Qt::Key_Tab);
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(pin->hasActiveFocus());
    // The click above pinned the panel, so Space on the focused button has to release it.
    loader.key(Qt::Key_Space);
    settle();
    EXPECT_FALSE(pinState.isPinned());
}

} // namespace
} // namespace lexo
