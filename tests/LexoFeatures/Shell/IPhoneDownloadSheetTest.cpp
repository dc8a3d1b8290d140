/*
 * Loads the download sheet in a small QML scene and works its copy button as a user would, with a
 * real router and window controller behind it. The store link goes into the controller, the sheet
 * gets the controller as its shell, and a click must bring the link to the clipboard. The button's
 * label and icon tell the state: copied for a while, then back to the offer to copy, and also back
 * after closing and reopening.
 */
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "LexoPlatform/LocaleDefaults.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/text/LocaleState.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlLoader.h"
#include "support/Settle.h"
#include "support/TempFolder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

TEST(IPhoneDownloadSheet, CopiesTheStoreLinkShowsCopiedForTwoSecondsAndForgetsItWhenClosed)
{
    FakeAccessibilitySettings accessibility;
    accessibility.setReduceMotion(true);
    LexoMotion motion(accessibility);
    SingletonInstallation<LexoMotion> motionInstalled { motion };
    LexoFonts::install();
    TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    LocaleState locale(localeDefaultsIn(defaults), [] { return QStringList { QStringLiteral("zh-CN") }; });
    AppRouter router(defaults);
    ShellWindowController shell(router, defaults, locale, LexoRegion::intl, false);
    const QUrl store(QStringLiteral("https://apps.apple.com/app/lexo/id0000000001"));
    // Only the fourth link is filled; it is the one the copy button must deliver.
    shell.setLinks({ {}, {}, {}, store });
    {
        // The loader lives in this inner scope because its scene points at the shell: the scene is
        // gone before the shell, router and motion are destroyed.
        QmlLoader loader;
        LexoIcon::installProvider(loader.engine());
        QQuickItem *scene = loader.loadItemText(R"(
import QtQuick
import Lexo.Features.Shell
Item {
    id: scene
    required property ShellWindowController shell
    IPhoneDownloadSheet {
        objectName: "phoneSheet"
        shell: scene.shell
    }
})",
            { { QStringLiteral("shell"), QVariant::fromValue(&shell) } }, 640, 560);
        ASSERT_TRUE(scene);
        QObject *sheet = loader.find<QObject>(QStringLiteral("phoneSheet"));
        QMetaObject::invokeMethod(sheet, "open");
        ASSERT_TRUE(loader.waitForProperty(sheet, "opened", true));
        // Other text goes in first, so the link found after the click can only have been put there
        // by it.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));

        auto *copy = loader.find<QQuickItem>(QStringLiteral("phoneCopyButton"));
        EXPECT_EQ(copy->property("label").toString(), QStringLiteral("复制链接"));
        loader.click(copy);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), store.toString());
        EXPECT_EQ(copy->property("label").toString(), QStringLiteral("已复制"));
        EXPECT_EQ(copy->property("systemImage").toString(), QStringLiteral("checkmark"));
        loader.capture(QStringLiteral("copied"));
        // The wait allows up to 4000 ms for the label to return by itself, which leaves slack
        // beyond the two seconds.
        EXPECT_TRUE(loader.waitForProperty(copy, "label", QStringLiteral("复制链接"), 4000));

        // This second click brings the copied state back, and the sheet is closed at once, before
        // that state has run out by itself.
        loader.click(copy);
        loader.click(loader.find<QQuickItem>(QStringLiteral("phoneDoneButton")));
        // Reopening waits until the sheet is really hidden, so that open does not meet one that is
        // still closing.
        ASSERT_TRUE(loader.waitForProperty(sheet, "visible", false));
        QMetaObject::invokeMethod(sheet, "open");
        ASSERT_TRUE(loader.waitForProperty(sheet, "opened", true));
        EXPECT_EQ(loader.find<QQuickItem>(QStringLiteral("phoneCopyButton"))->property("label").toString(),
            QStringLiteral("复制链接"));
    }
}

} // namespace
} // namespace lexo
