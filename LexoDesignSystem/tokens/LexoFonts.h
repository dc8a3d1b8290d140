#pragma once

#include <QStringList>

namespace lexo {

// The application's typefaces. Noto Sans CJK SC comes first, so Chinese and the Latin words inside
// Chinese labels are set in one design, with simplified Chinese glyph forms whatever the process
// locale (left to fontconfig, Han would often come out in Japanese forms). The IPA letters (with "ˈ",
// "ˌ", "ː" and "‿"), which that face lacks, fall through to DejaVu Sans. Its digits are all one width, so
// counters and timers need no other face.
// One logical pixel is one design point: styles set `pixelSize`.
class LexoFonts {
public:
    LexoFonts() = delete;

    [[nodiscard]] static QStringList families();
    // Sets the families on the application font; the app and every QML test call it before loading.
    static void install();
};

} // namespace lexo
