#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace lexo {

// The soft shadow under the finger guide's hands, worked out on the processor so that it looks the
// same on every scene graph backend: black, with a shape's alpha scaled, blurred about like a
// Gaussian (three box passes each way). Three passes of radius r spread a pixel 3r pixels each way,
// so only the shape's covered pixels and that margin are blurred: a hand covers about half of the
// keyboard-wide picture it is drawn in, and a new pose's shadow is made on the keystroke's frame.
class SilhouetteShadow {
public:
    // A shadow picture and where it lies in its shape's pixels; every pixel of the shadow outside it
    // is clear.
    struct Picture {
        QImage image;
        QPoint at;
    };

    // The shadow of `shape` with `alpha` times its alpha, blurred as by a Gaussian of standard
    // deviation `sigma` pixels; an empty picture for a clear shape.
    [[nodiscard]] static Picture of(const QImage &shape, double alpha, double sigma);
    // The radius of each box pass for `sigma`.
    [[nodiscard]] static int boxRadius(double sigma);
    // The smallest rectangle holding every pixel of `image` that is not fully transparent.
    [[nodiscard]] static QRect coveredPixels(const QImage &image);
};

} // namespace lexo
