#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// A text style: size and line height in points (logical pixels), weight, tracking in points added
// between characters. Read in QML as a `lexoTextStyle` value (LexoText applies one).
struct LexoTextStyle {
    Q_GADGET
    QML_VALUE_TYPE(lexoTextStyle)
    Q_PROPERTY(double size MEMBER size CONSTANT)
    Q_PROPERTY(double lineHeight MEMBER lineHeight CONSTANT)
    Q_PROPERTY(int weight READ weightValue CONSTANT)
    Q_PROPERTY(double tracking MEMBER tracking CONSTANT)
    Q_PROPERTY(double lineSpacing READ lineSpacing CONSTANT)
    Q_PROPERTY(double overhang READ overhang CONSTANT)

public:
    double size = 13;
    double lineHeight = 18;
    QFont::Weight weight = QFont::Normal;
    double tracking = 0;

    static const LexoTextStyle &display();
    static const LexoTextStyle &title1();
    static const LexoTextStyle &title2();
    static const LexoTextStyle &titleEmphasis();
    static const LexoTextStyle &headline();
    static const LexoTextStyle &body();
    static const LexoTextStyle &bodyStrong();
    static const LexoTextStyle &label();
    static const LexoTextStyle &caption();
    static const LexoTextStyle &overline();
    static const LexoTextStyle &displayLight();

    // A headline style by the text's user-perceived character count: below 13 display, below 26
    // title1, otherwise title2.
    [[nodiscard]] static const LexoTextStyle &forLength(const QString &text);
    // "100" thin … "900" black; any other text regular.
    [[nodiscard]] static QFont::Weight weightFromToken(QStringView token);

    // Extra space between lines: never negative.
    [[nodiscard]] double lineSpacing() const { return std::max(lineHeight - size, 0.0); }
    [[nodiscard]] int weightValue() const { return int(weight); }
    // Whole pixels by which the font's natural line (ascent + descent, rounded up) is taller than
    // the style's line height; 0 when it fits. A fixed-height text item still grows by this much
    // and draws its glyphs that low, so LexoText pulls its content up by it: the item stays
    // lineHeight × lines tall with the descent on the last line's bottom edge.
    [[nodiscard]] double overhang() const;
    // The application's font at this style's size, weight and tracking.
    [[nodiscard]] QFont font() const;

    friend bool operator==(const LexoTextStyle &, const LexoTextStyle &) = default;
};

} // namespace lexo
