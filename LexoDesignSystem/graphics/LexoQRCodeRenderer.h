#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace lexo {

// QR codes through libqrencode: error correction level H, the text's UTF-8 bytes as 8-bit data, one
// pixel per module enlarged by a whole-number factor. The image has no quiet zone of its own.
class LexoQRCodeRenderer {
public:
    LexoQRCodeRenderer() = delete;

    // The code of `content`, max(1, ⌈targetWidth / modules⌉) pixels per module; none when the encoder
    // refuses the data (empty, or too long for one code).
    [[nodiscard]] static std::optional<QImage> makeImage(const QString &content, int targetWidth);
};

} // namespace lexo
