#pragma once

#include "LexoDesignSystem/LexoFonts.h"
#include "LexoDesignSystem/LexoMotion.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlLoader.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace lexo::test {

// Loads the design system's QML for real: the app's fonts, and LexoMotion installed over fake
// accessibility settings before the first load.
class DesignSystemQmlTest : public ::testing::Test {
protected:
    DesignSystemQmlTest() { LexoMotion::install(&motion); }
    ~DesignSystemQmlTest() override { LexoMotion::install(nullptr); }

    void SetUp() override { LexoFonts::install(); }

    static QUrl testQml(const QString &name)
    {
        return QUrl::fromLocalFile(
            qEnvironmentVariable("LEXO_SOURCE_DIR") + QStringLiteral("/tests/LexoDesignSystem/qml/") + name);
    }

    template <typename T = QQuickItem> T *find(const char *objectName) const
    {
        T *item = loader.window()->contentItem()->findChild<T *>(QString::fromLatin1(objectName));
        EXPECT_NE(item, nullptr) << "no item named " << objectName;
        return item;
    }

    // Saves the window as <Suite>.<Test>.<state>.png when LEXO_TEST_SCREENSHOT_DIR is set.
    void capture(const QString &state) const
    {
        const QString folder = qEnvironmentVariable("LEXO_TEST_SCREENSHOT_DIR");
        if (folder.isEmpty() || !loader.window())
            return;
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        QDir().mkpath(folder);
        const QString name
            = QStringLiteral("%1.%2.%3.png")
                  .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()), state);
        EXPECT_TRUE(loader.window()->grabWindow().save(QDir(folder).filePath(name)));
    }

    FakeAccessibilitySettings accessibility;
    LexoMotion motion { accessibility };
    QmlLoader loader;
};

} // namespace lexo::test
