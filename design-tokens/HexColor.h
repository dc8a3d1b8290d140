#pragma once

#include <QColor>
#include <QStringView>

namespace lexo {

// Colours from authored hex strings ("#6E854A", "#6E854A80").
class HexColor {
public:
    HexColor() = delete;

    // "#" is trimmed from both ends (one inside stays). The rest is scanned as an unsigned 64-bit
    // hexadecimal number (leading white space and a "0x" prefix accepted, stopping at the first
    // non-hex character). Eight characters after trimming read as RRGGBBAA, any other count as
    // RRGGBB; a short form is not expanded. No hex digit at all gives transparent black.
    [[nodiscard]] static QColor fromHex(QStringView hex);
};

} // namespace lexo
