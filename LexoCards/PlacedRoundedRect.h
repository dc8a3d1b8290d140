#pragma once

class QColor;
class QPainter;
class QRectF;

namespace lexo {

// A rounded rectangle painted where the software scene graph places a rectangle item at the same
// rectangle: its size grown to whole pixels, then moved to its place, where it covers the pixels
// whose centres it covers; its corner radius cut to a whole pixel and to half its shorter side.
// Pictures that stand in for rectangle items (a card's shadow rings, a capsule's glass) paint with it,
// so that they look as the items did.
class PlacedRoundedRect {
public:
    PlacedRoundedRect() = delete;

    // Fills the rectangle with `color`; with a `border`, only the band that wide inside its edge, as
    // a transparent rectangle item with a border of that width draws it.
    static void paint(QPainter &painter, const QRectF &rect, double radius, const QColor &color, double border = 0);
};

} // namespace lexo
