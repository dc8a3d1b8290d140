#pragma once

#include "LexoDesignSystem/Ambient/RainBlob.h"

#include <QColor>
#include <QList>
#include <QSizeF>

#include <array>
#include <cstdint>

class QPainter;

namespace lexo {

// The soft backdrop the rain runs over: a warm vertical gradient, eighteen blobs of light and a
// pale veil. The blob table is fixed, so the backdrop is the same on every launch.
class RainBackdropLayer {
public:
    static const std::array<QColor, 6> &blobPalette();
    static const std::array<RainBlob, 2> &anchorBlobs();
    // Sixteen blobs drawn from a fixed-seed generator, made once per process.
    static const QList<RainBlob> &randomBlobs();

    // Draws the backdrop over the rectangle (0, 0, size) of `painter`; nothing for an empty size.
    static void draw(QPainter &painter, QSizeF size);

    // The generator behind the blob table, exposed so its sequence can be checked.
    class Generator {
    public:
        explicit Generator(std::uint64_t seed = 0xB0CE4A11u)
            : m_state(seed)
        {
        }
        std::uint64_t next();
        // Uniform in the closed range [lo, hi] from 53 random bits, rejecting the biased few.
        double uniform(double lo, double hi);

    private:
        std::uint64_t m_state;
    };
};

} // namespace lexo
