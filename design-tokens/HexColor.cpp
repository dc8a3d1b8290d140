/*
 * Turns an authored hex string into a QColor in three steps: fromHex trims the outer "#" signs,
 * scanHex reads one number, and channel cuts a byte out of it and scales it to 0–1. Malformed text
 * raises no error, it just gives some colour.
 */
#include "design-tokens/HexColor.h"

#include <limits>
#include <optional>

namespace lexo {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads a hexadecimal number at the start of `text` as a lenient scanner does; an overflowing
// number saturates. None when no digit can be read.
std::optional<quint64> scanHex(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    // The prefix is skipped only when a hex digit follows; otherwise "0x" reads as the number 0,
    // which gives opaque black.
    if (text.mid(i).startsWith(u"0x", Qt::CaseInsensitive) && i + 2 < text.size() && hexDigit(text[i + 2]) >= 0)
        i += 2;
    quint64 value = 0;
    bool any = false;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            break;
        any = true;
        // Here the top four bits are in use, and the shift below would drop them.
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            overflow = true;
        value = (value << 4) | quint64(digit);
    }
    if (!any)
        return std::nullopt;
    return overflow ? std::numeric_limits<quint64>::max() : value;
}

double channel(quint64 value, int shift)
{
    return double((value >> shift) & 0xFF) / 255.0;
}

} // namespace

QColor HexColor::fromHex(QStringView hex)
{
    qsizetype begin = 0;
    qsizetype end = hex.size();
    while (begin < end && hex[begin] == u'#')
        ++begin;
    while (end > begin && hex[end - 1] == u'#')
        --end;
    const QStringView trimmed = hex.mid(begin, end - begin);

    const std::optional<quint64> value = scanHex(trimmed);
    if (!value)
        return QColor::fromRgbF(0, 0, 0, 0);
    // Characters count, not digits read: "0x6E854A" has eight, so it gives red 00, green 6E, blue
    // 85, alpha 4A.
    if (trimmed.size() == 8)
        return QColor::fromRgbF(float(channel(*value, 24)), float(channel(*value, 16)), float(channel(*value, 8)),
            float(channel(*value, 0)));
    return QColor::fromRgbF(float(channel(*value, 16)), float(channel(*value, 8)), float(channel(*value, 0)), 1.0f);
}

} // namespace lexo
