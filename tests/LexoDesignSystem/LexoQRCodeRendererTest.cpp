/*
 * Checks the images made from text as QR codes: their size in whole pixels per module, their pure
 * black and white content, the text they decode to, and the input that yields no image. The
 * natural size, asked for with a target of 0, gives the module count from which the other sizes
 * are worked out. Decoding relies on the external zbarimg program, and the test fails when it is
 * not installed.
 */
#include "LexoDesignSystem/graphics/LexoQRCodeRenderer.h"
#include "QRCodeDecoding.h"

#include "support/TempFolder.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// Puts a white border of margin pixels round the code, since a reader needs light space there to
// find it.
QImage withQuietZone(const QImage &code, int margin)
{
    QImage framed(code.width() + 2 * margin, code.height() + 2 * margin, QImage::Format_RGB32);
    framed.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so painting has ended
    // before the image is returned.
    QPainter(&framed).drawImage(margin, margin, code);
    return framed;
}

const QString lexoQRCodeRendererUrl = QStringLiteral("https://example.com/下载?a=1&b=2");

TEST(LexoQRCodeRenderer, ScalesModulesByAWholeNumberOfPixels)
{
    const auto natural = LexoQRCodeRenderer::makeImage(lexoQRCodeRendererUrl, 0);
    ASSERT_TRUE(natural);
    const int modules = natural->width();
    EXPECT_EQ(natural->height(), modules);
    EXPECT_EQ((modules - 17) % 4, 0) << "a QR code is 17 + 4·version modules wide";

    for (const int target : { 1, modules, modules + 1, 400, 4 * 200 }) {
        const auto image = LexoQRCodeRenderer::makeImage(lexoQRCodeRendererUrl, target);
        ASSERT_TRUE(image) << target;
        // Division rounded up, and at least 1. For a code of 33 modules and a target of 400 it is
        // (400 + 32) / 33 = 13, so the image is 429 pixels wide.
        const int scale = std::max(1, (target + modules - 1) / modules);
        EXPECT_EQ(image->width(), modules * scale) << target;
        EXPECT_GE(image->width(), target) << target;
        // Crisp modules: only pure black and white pixels.
        for (int y = 0; y < image->height(); y += 3)
            for (int x = 0; x < image->width(); x += 3) {
                const QRgb p = image->pixel(x, y);
                ASSERT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255)) << x << "," << y;
            }
    }
    // The finder pattern's corner module is dark and fills a whole scale × scale block.
    const auto big = LexoQRCodeRenderer::makeImage(lexoQRCodeRendererUrl, 400);
    const int scale = big->width() / modules;
    EXPECT_EQ(big->pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(big->pixel(scale - 1, scale - 1), qRgb(0, 0, 0));
    EXPECT_EQ(big->pixel(scale, scale), qRgb(255, 255, 255)) << "ring of light modules inside the finder";
}

TEST(LexoQRCodeRenderer, EncodesUtf8AsEightBitData)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_FAIL() << "zbarimg missing: scripts/setup.sh installs zbar-tools";
    const auto image = LexoQRCodeRenderer::makeImage(lexoQRCodeRendererUrl, 400);
    ASSERT_TRUE(image);
    // Four modules' width if the code has 25 modules, and more for a larger one: with 33 modules
    // at 13 pixels, 4 * 429 / 25 = 68 pixels, a little over five modules.
    const auto decoded = test::decodeQRCode(withQuietZone(*image, 4 * image->width() / 25));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(QString::fromUtf8(decoded->trimmed()), lexoQRCodeRendererUrl);
}

TEST(LexoQRCodeRenderer, RefusedDataGivesNoImage)
{
    EXPECT_FALSE(LexoQRCodeRenderer::makeImage(QString(), 400)) << "empty";
    EXPECT_FALSE(LexoQRCodeRenderer::makeImage(QString(3000, QLatin1Char('x')), 400)) << "beyond level H capacity";
    EXPECT_TRUE(LexoQRCodeRenderer::makeImage(QString(1273, QLatin1Char('x')), 400)) << "largest level H code";
    EXPECT_FALSE(LexoQRCodeRenderer::makeImage(QString(1274, QLatin1Char('x')), 400));
}

} // namespace
} // namespace lexo
