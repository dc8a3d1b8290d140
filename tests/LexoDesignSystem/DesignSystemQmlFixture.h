#pragma once

#include "LexoDesignSystem/LexoFonts.h"
#include "LexoDesignSystem/LexoIcon.h"
#include "LexoDesignSystem/LexoMotion.h"
#include "LexoDesignSystem/RootOwnedSingleton.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlLoader.h"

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
    DesignSystemQmlTest() { LexoIcon::installProvider(loader.engine()); }

    void SetUp() override { LexoFonts::install(); }

    static QUrl testQml(const QString &name)
    {
        return QUrl::fromLocalFile(
            qEnvironmentVariable("LEXO_SOURCE_DIR") + QStringLiteral("/tests/LexoDesignSystem/qml/") + name);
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
};

} // namespace lexo::test
