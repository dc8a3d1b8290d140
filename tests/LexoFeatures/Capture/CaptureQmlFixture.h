#pragma once

#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlLoader.h"
#include "support/Settle.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace lexo::test {

// Loads the capture screen's QML for real: the app's fonts, the icons, and LexoMotion over fake
// accessibility settings, installed before the first load.
class CaptureQmlTest : public ::testing::Test {
protected:
    CaptureQmlTest() { LexoIcon::installProvider(loader.engine()); }

    void SetUp() override { LexoFonts::install(); }

    template <typename T = QQuickItem> T *find(const QString &objectName) const
    {
        T *item = loader.find<T>(objectName);
        EXPECT_NE(item, nullptr) << "no item named " << objectName.toStdString();
        return item;
    }

public:
    // The visible descendants of `root` named `objectName`, top to bottom (other screens' tests use it too).
    static QList<QQuickItem *> visibleNamed(QQuickItem *root, const QString &objectName)
    {
        QList<QQuickItem *> found;
        // Through the item tree: delegates are items of their view, not its QObject children.
        QList<QQuickItem *> pending = root->childItems();
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->objectName() == objectName && item->isVisible())
                found.append(item);
            pending.append(item->childItems());
        }
        std::sort(found.begin(), found.end(),
            [](QQuickItem *a, QQuickItem *b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
        return found;
    }

protected:
    // Lets bindings, polish and rendering run.
    void render() const
    {
        settle();
        if (QQuickWindow *window = loader.window())
            (void)window->grabWindow();
    }
    void capture(const QString &state) { loader.capture(state); }

    FakeAccessibilitySettings accessibility;
    LexoMotion motion { accessibility };
    SingletonInstallation<LexoMotion> motionInstalled { motion };
    QmlLoader loader;
};

} // namespace lexo::test
