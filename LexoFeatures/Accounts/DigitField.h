#pragma once

#include <QString>
#include <QStringView>

namespace lexo {

// The rule of the number and code fields of the sign-in sheets: only decimal digits stay, each folded
// to its ASCII digit ("１５９" → "159"), cut to the field's length, so what is checked is what is sent.
class DigitField {
public:
    DigitField() = delete;

    [[nodiscard]] static QString filtered(QStringView text, qsizetype maxLength);
    // Every character is a decimal digit of some script; an empty text passes.
    [[nodiscard]] static bool isAllDigits(QStringView text);
};

} // namespace lexo
