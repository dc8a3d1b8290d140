/*
 * Encodes text with libqrencode and paints each module as a square block of pixels.
 */
#include "LexoDesignSystem/graphics/LexoQRCodeRenderer.h"

#include <qrencode.h>

#include <memory>

namespace lexo {

std::optional<QImage> LexoQRCodeRenderer::makeImage(const QString &content, int targetWidth)
{
    const QByteArray data = content.toUtf8();
    if (data.isEmpty())
        return std::nullopt; // the encoder has no code for zero bytes
    // The length is passed explicitly, so zero bytes inside the text are encoded too; version 0
    // lets the library pick the size.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(
            static_cast<int>(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0, QR_ECLEVEL_H),
        &QRcode_free);
    if (!code || code->width <= 0)
        return std::nullopt;
    const int modules = code->width;
    // Rounds up: 21 modules and a target of 200 give 220 / 21 = 10, an image 210 wide.
    const int scale = std::max(1, (std::max(targetWidth, 0) + modules - 1) / modules);
    QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // Only the lowest bit says dark or light; the others describe the module's role.
            const bool dark = (code->data[y * modules + x] & 1) != 0;
            const QRgb colour = dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            for (int dy = 0; dy < scale; ++dy) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y * scale + dy));
                std::fill(line + x * scale, line + (x + 1) * scale, colour);
            }
        }
    }
    return image;
}

} // namespace lexo
