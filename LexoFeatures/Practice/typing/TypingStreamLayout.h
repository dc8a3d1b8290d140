#pragma once

#include <QtGlobal>

#include <optional>

namespace lexo {

// The geometry of the typing stream view for one size: how many characters a line may hold, the box
// the lines are centred in, the scroll offset that holds the current line at 42 % of the height
// once the column has scrolled (or, while something covers the view below it, just under the top
// fade from the first line on), the top fade, and the rows worth building (those on screen and two
// rows either side).
struct TypingStreamLayout {
    struct Input {
        double width = 0;
        double height = 0;
        double hInset = 0;
        double charWidth = 0;
        double rowHeight = 0;
        qsizetype lineCount = 0;
        qsizetype currentLine = 0;
        // The offset on screen while a scroll runs; none before the first appearance.
        std::optional<double> renderedOffset;
        // The current line is held at `highHold` whatever its index (the lines before it scroll
        // out above): the pinned detail card lies below it.
        bool holdsLineHigh = false;
    };

    // How a row of another chunk is dimmed and blurred.
    struct RowStyle {
        double blurRadius = 0;
        double opacity = 1;

        friend bool operator==(const RowStyle &, const RowStyle &) = default;
    };

    static constexpr double anchor = 0.42;
    static constexpr double edgeFade = 64;
    // Where the current line's top is held while it is held high: right below the top fade.
    static constexpr double highHold = edgeFade;

    qsizetype fit = 0;
    // The characters handed to the model: two cells stay free for the return glyph.
    qsizetype reported = 8;
    double boxWidth = 0;
    double targetOffset = 0;
    double shownOffset = 0;
    double topFade = 0;
    qsizetype firstVisible = 0;
    qsizetype lastVisible = -1;

    [[nodiscard]] static TypingStreamLayout make(const Input &input);
    // `chunk` is the row's, `currentChunk` the line being typed's, `hoveredChunk` the hovered line's.
    // Without blur (increased contrast, or no effects) every radius is 0; the opacities stay.
    [[nodiscard]] static RowStyle rowStyle(
        qsizetype chunk, qsizetype currentChunk, std::optional<qsizetype> hoveredChunk, bool blurs);
};

} // namespace lexo
