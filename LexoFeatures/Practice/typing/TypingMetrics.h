#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The type of the typing drill, measured once per process: the typed characters in "DejaVu Sans
// Mono" at 30 pixels (the family has no medium face: its book weight stands in), one cell per
// character. A line's row is the 16-pixel speed label, 2 pixels of spacing, the characters, then 20
// pixels to the next row.
class TypingMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double charWidth READ charWidthValue CONSTANT)
    Q_PROPERTY(double ascent READ ascentValue CONSTANT)
    Q_PROPERTY(double lineHeight READ lineHeightValue CONSTANT)
    Q_PROPERTY(double rowHeight READ rowHeightValue CONSTANT)
    // The room below a line's characters, up to the next row.
    Q_PROPERTY(double rowGap READ rowGapValue CONSTANT)

public:
    struct Measure {
        double charWidth = 0;
        double ascent = 0;
        double lineHeight = 0;
        double rowHeight = 0;
    };

    static constexpr double labelHeight = 16;
    static constexpr double labelSpacing = 2;
    static constexpr double rowGap = 20;

    using QObject::QObject;

    [[nodiscard]] static const Measure &measured();
    [[nodiscard]] static Measure measure(const QFont &font);
    // The typed characters, the speed figure and its "WPM" unit.
    [[nodiscard]] static QFont characterFont();
    [[nodiscard]] static QFont speedFont();
    [[nodiscard]] static QFont unitFont();

private:
    [[nodiscard]] double charWidthValue() const { return measured().charWidth; }
    [[nodiscard]] double ascentValue() const { return measured().ascent; }
    [[nodiscard]] double lineHeightValue() const { return measured().lineHeight; }
    [[nodiscard]] double rowHeightValue() const { return measured().rowHeight; }
    [[nodiscard]] double rowGapValue() const { return rowGap; }
};

} // namespace lexo
