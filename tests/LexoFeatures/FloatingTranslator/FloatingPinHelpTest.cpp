// What the pin's help says on each desktop: on Wayland a pinned panel only stays open, and other
// windows can cover it; elsewhere it floats above them.
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoFeatures/FloatingTranslator/FloatingPinState.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "support/Settle.h"
#include "support/TempFolder.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Session = DesktopCapabilities::Session;

// Made before the loader, so that the scene never outlives the pin states it shows.
struct FloatingPinHelpHarness {
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    FloatingPinState onWayland { defaults, DesktopCapabilities { Session::wayland } };
    FloatingPinState onX11 { defaults, DesktopCapabilities { Session::x11 } };
};

class FloatingPinHelpTest : public FloatingPinHelpHarness, public test::DesignSystemQmlTest {
protected:
    void load()
    {
        root = loader.loadItemText(R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.FloatingTranslator

Rectangle {
    id: scene
    required property FloatingPinState onWayland
    required property FloatingPinState onX11
    color: LexoColor.surface
    FloatingTranslatorHeader { objectName: "waylandHeader"; x: 12; y: 12; pinState: scene.onWayland }
    FloatingTranslatorHeader { objectName: "x11Header"; x: 12; y: 60; pinState: scene.onX11 }
})",
            { { QStringLiteral("onWayland"), QVariant::fromValue(static_cast<QObject *>(&onWayland)) },
                { QStringLiteral("onX11"), QVariant::fromValue(static_cast<QObject *>(&onX11)) } },
            390, 110);
        ASSERT_NE(root, nullptr);
        test::settle();
    }
    // The help of the pin in the header named `header`.
    QString pinHelp(const char *header) const
    {
        auto *pin = find(header)->findChild<QQuickItem *>(QStringLiteral("floatingPinButton"));
        EXPECT_NE(pin, nullptr);
        return pin ? pin->property("help").toString() : QString();
    }

    QQuickItem *root = nullptr;
};

TEST_F(FloatingPinHelpTest, OnWaylandThePinSaysThatOtherWindowsCanCoverThePanel)
{
    load();
    const struct {
        bool pinned;
        const char *onWayland;
        const char *onX11;
    } rows[] = {
        { false, "钉住：切到其他应用时不收起；此桌面不让它停在最前，被盖住时用热键再次呼出",
            "钉住：保持悬浮，不随失焦收起" },
        { true, "已钉住：切到其他应用时不收起，但可能被其他窗口盖住，用热键再次呼出（点击取消）",
            "已钉住：切到其他应用时保持悬浮（点击取消）" },
    };
    for (const auto &row : rows) {
        onWayland.setPinned(row.pinned);
        onX11.setPinned(row.pinned);
        test::settle();
        EXPECT_EQ(pinHelp("waylandHeader"), QString::fromUtf8(row.onWayland)) << row.pinned;
        EXPECT_EQ(pinHelp("x11Header"), QString::fromUtf8(row.onX11)) << row.pinned;
    }
}

} // namespace
} // namespace lexo
