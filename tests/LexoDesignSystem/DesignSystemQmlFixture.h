#pragma once

#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlLoader.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <utility>

#include <gtest/gtest.h>

namespace lexo::test {

// Loads the design system's QML for real: the app's fonts, and LexoMotion installed over fake
// accessibility settings before the first load.
class DesignSystemQmlTest : public ::testing::Test {
protected:
    // `testFolder`: the folder under tests/ whose qml/ holds the test's host files.
    explicit DesignSystemQmlTest(QString testFolder = QStringLiteral("LexoDesignSystem"))
        : m_testFolder(std::move(testFolder))
    {
        LexoIcon::installProvider(loader.engine());
    }

    void SetUp() override { LexoFonts::install(); }

    [[nodiscard]] QUrl testQml(const QString &name) const
    {
        return QUrl::fromLocalFile(qEnvironmentVariable("LEXO_SOURCE_DIR") + QStringLiteral("/tests/") + m_testFolder
            + QStringLiteral("/qml/") + name);
    }

    template <typename T = QQuickItem> T *find(const char *objectName) const
    {
        T *item = loader.find<T>(QString::fromLatin1(objectName));
        EXPECT_NE(item, nullptr) << "no item named " << objectName;
        return item;
    }

    void capture(const QString &state) { loader.capture(state); }

    FakeAccessibilitySettings accessibility;
    LexoMotion motion { accessibility };
    SingletonInstallation<LexoMotion> motionInstalled { motion };
    QmlLoader loader;

private:
    QString m_testFolder;
};

} // namespace lexo::test
