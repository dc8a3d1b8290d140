#pragma once

#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlLoader.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace lexo::test {

// Loads the sign-in screens for real: the app's fonts, icons, and LexoMotion over fake
// accessibility settings.
class AccountsQmlTest : public ::testing::Test {
protected:
    AccountsQmlTest()
    {
        // Presses dim and come back at once, so a picture taken after a click shows the settled screen.
        accessibility.setReduceMotion(true);
        LexoIcon::installProvider(loader.engine());
    }

    void SetUp() override { LexoFonts::install(); }

    QQuickItem *item(const char *objectName) const
    {
        auto *found = loader.find<QQuickItem>(QString::fromLatin1(objectName));
        EXPECT_NE(found, nullptr) << "no item named " << objectName;
        return found;
    }
    [[nodiscard]] bool shows(const char *objectName) const
    {
        const auto *found = loader.find<QQuickItem>(QString::fromLatin1(objectName));
        return found && found->isVisible() && found->opacity() > 0;
    }
    [[nodiscard]] QString text(const char *objectName) const
    {
        const QObject *found = loader.find(QString::fromLatin1(objectName));
        return found ? found->property("text").toString() : QStringLiteral("<none: %1>").arg(objectName);
    }
    [[nodiscard]] static bool isOpen(const QObject *sheet) { return sheet && sheet->property("opened").toBool(); }
    [[nodiscard]] static bool isClosed(const QObject *sheet) { return !sheet || !sheet->property("visible").toBool(); }
    // Opens a sheet as its presenter does and waits until it shows.
    void present(QObject *sheet)
    {
        ASSERT_NE(sheet, nullptr);
        QMetaObject::invokeMethod(sheet, "open");
        ASSERT_TRUE(waitFor([&] { return isOpen(sheet); }));
        polish();
    }
    void capture(const QString &state) { loader.capture(state); }
    // A real click on the named item, once the window has laid out what changed.
    void tap(const char *objectName)
    {
        polish();
        loader.click(item(objectName));
    }
    // Runs the window's layout passes (polish) by rendering one frame.
    void polish() const { (void)loader.window()->grabWindow(); }

    FakeAccessibilitySettings accessibility;
    LexoMotion motion { accessibility };
    SingletonInstallation<LexoMotion> motionInstalled { motion };
    QmlLoader loader;
};

} // namespace lexo::test
