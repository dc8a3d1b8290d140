#pragma once

#include <QQuickImageProvider>

namespace lexo {

// Draws our SVG icons tinted with one colour, at the pixel size asked for (Qt Quick asks for the
// item's size times the device pixel ratio), so icons stay sharp. Ids are "<symbol>/<AARRGGBB>".
// An unknown symbol draws a fallback glyph and is logged once.
class LexoIconProvider final : public QQuickImageProvider {
public:
    LexoIconProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The same drawing outside QML: `symbol` in `color`, `pixels` × `pixels`.
    [[nodiscard]] static QImage render(const QString &symbol, const QColor &color, int pixels);
    // Whether an icon file exists for the symbol.
    [[nodiscard]] static bool hasSymbol(const QString &symbol);
};

} // namespace lexo
