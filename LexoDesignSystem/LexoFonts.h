#pragma once

#include <QStringList>

namespace lexo {

// The application's typefaces. Latin text and the IPA letters (with "ˈ", "ˌ", "ː" and "‿") are set in
// DejaVu Sans; Chinese falls through to Noto Sans CJK SC, which keeps simplified Chinese glyph forms
// whatever the process locale (left to fontconfig, Han would often come out in Japanese forms).
// One logical pixel is one design point: styles set `pixelSize`.
class LexoFonts {
public:
    LexoFonts() = delete;

    [[nodiscard]] static QStringList families();
    // Sets the families on the application font; the app and every QML test call it before loading.
    static void install();
};

} // namespace lexo
