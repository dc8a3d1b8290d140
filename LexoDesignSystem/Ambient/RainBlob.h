#pragma once

namespace lexo {

// One soft patch of coloured light behind the rain: centre as fractions of width and height, radius
// as a fraction of the larger side, sRGB colour.
struct RainBlob {
    double x = 0;
    double y = 0;
    double r = 0;
    double red = 0;
    double green = 0;
    double blue = 0;

    friend bool operator==(const RainBlob &, const RainBlob &) = default;
};

} // namespace lexo
