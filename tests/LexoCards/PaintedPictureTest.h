#pragma once

#include "LexoDesignSystem/DesignSystemQmlFixture.h"

#include <QImage>
#include <QSGRendererInterface>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <algorithm>
#include <cstdlib>

namespace lexo::test {

// How two pictures of the same size differ: the largest difference of any colour channel, and how
// far each strays from the background in all (its ink, summed over every pixel and channel).
struct PictureDifference {
    int largest = 0;
    qint64 inkA = 0;
    qint64 inkB = 0;
};

// What counts as ink: only what is darker than the background (a shadow), or any departure from it
// (a shadow under a lighter glass).
enum class Ink { darker, any };

inline PictureDifference pictureDifference(const QImage &a, const QImage &b, QRgb background, Ink counted)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    const auto channel = [counted](int back, int value) {
        return counted == Ink::darker ? std::max(0, back - value) : std::abs(back - value);
    };
    const auto ink = [&](QRgb p) {
        return qint64(channel(qRed(background), qRed(p)) + channel(qGreen(background), qGreen(p))
            + channel(qBlue(background), qBlue(p)));
    };
    PictureDifference difference;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            difference.largest = std::max({ difference.largest, std::abs(qRed(p) - qRed(q)),
                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
            difference.inkA += ink(p);
            difference.inkB += ink(q);
        }
    }
    return difference;
}

// A host file that draws a shape twice over, as a painted picture (`painted`) or as the items the
// picture stands in for, on the app's background.
class PaintedPictureTest : public DesignSystemQmlTest {
protected:
    PaintedPictureTest(QString host, QSize size)
        : DesignSystemQmlTest(QStringLiteral("LexoCards"))
        , m_host(std::move(host))
        , m_size(size)
    {
    }

    QQuickItem *load(const QVariantMap &properties)
    {
        QQuickItem *root = loader.loadItem(testQml(m_host), properties, m_size.width(), m_size.height());
        if (root) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        }
        return root;
    }
    // The pictures stand in for items where the software scene graph draws them; a GPU draws the
    // items' edges antialiased between pixels, and there the comparison means nothing.
    [[nodiscard]] bool drawnBySoftware() const
    {
        return loader.window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    }
    QImage picture(QQuickItem *root, bool painted) const
    {
        root->setProperty("painted", painted);
        return loader.window()->grabWindow();
    }

private:
    QString m_host;
    QSize m_size;
};

} // namespace lexo::test
