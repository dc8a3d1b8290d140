#pragma once

#include <QStringList>

namespace lexo {

// The application's typefaces. Labels are set in Noto Sans CJK SC, whose Latin letters are drawn to
// match its Chinese, so a label that mixes both reads in one design; it keeps simplified Chinese
// glyph forms whatever the process locale (left to fontconfig, Han would often come out in Japanese
// forms). What it lacks falls through to DejaVu Sans. Transcriptions are set in DejaVu Sans
// (`ipaFamily`, the IPA letters with "ˈ", "ˌ", "ː" and "‿"), so no transcription mixes two faces.
// One logical pixel is one design point: styles set `pixelSize`.
class LexoFonts {
public:
    LexoFonts() = delete;

    [[nodiscard]] static QStringList families();
    // The face of IPA transcriptions (QML names it as the literal "DejaVu Sans").
    static constexpr const char *ipaFamily = "DejaVu Sans";
    // Sets the families on the application font; the app and every QML test call it before loading.
    static void install();
};

} // namespace lexo
