/*
 * Reduces text to ASCII digits and tests whether a text holds decimal digits alone. Both functions
 * walk the UTF-16 text by code point and use the same Unicode category, so whatever filtered
 * returns passes isAllDigits.
 */
#include "LexoFeatures/Accounts/DigitField.h"

namespace lexo {

QString DigitField::filtered(QStringView text, qsizetype maxLength)
{
    QString digits;
    // The limit counts digits kept, not characters read: "1-2-3" with a limit of 2 gives "12".
    for (qsizetype i = 0; i < text.size() && digits.size() < maxLength; ++i) {
        // Decimal digits outside the Basic Multilingual Plane come as surrogate pairs.
        char32_t point = text[i].unicode();
        // An unpaired surrogate stays as it is and fails the digit test below.
        if (QChar::isHighSurrogate(point) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (QChar::category(point) == QChar::Number_DecimalDigit)
            digits.append(QChar(u'0' + QChar::digitValue(point)));
    }
    return digits;
}

bool DigitField::isAllDigits(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t point = text[i].unicode();
        if (QChar::isHighSurrogate(point) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (QChar::category(point) != QChar::Number_DecimalDigit)
            return false;
    }
    return true;
}

} // namespace lexo
