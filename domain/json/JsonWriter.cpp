/*
 * Produces compact JSON text by appending to the caller's byte array, so nested values share one
 * buffer. appendValue() walks a QJsonValue tree recursively and hands strings and numbers to
 * appendString(), appendNumber() and appendInteger(); appendStringMap() does the same for a flat
 * map. JsonWriter::writeKey() serves the writer's text mode: it places the comma, the quoted key
 * and the colon, while the value and the outer braces come from json::append().
 */
#include "domain/json/JsonWriter.h"

#include <QCborValue>
#include <QLocale>

#include <cmath>

namespace lexo {

// Needs m_text to be set, which write() checks before calling. The key goes in unescaped, so it
// must be plain ASCII without quotes, backslashes or control characters.
void JsonWriter::writeKey(const char *key)
{
    if (!m_first)
        m_text->append(',');
    m_first = false;
    m_text->append('"');
    m_text->append(key);
    m_text->append("\":", 2);
}

namespace json {
namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(QByteArray &out, char16_t unit)
{
    const char escape[6] = { '\\', 'u', hexDigits[(unit >> 12) & 0xf], hexDigits[(unit >> 8) & 0xf],
        hexDigits[(unit >> 4) & 0xf], hexDigits[unit & 0xf] };
    out.append(escape, 6);
}

} // namespace

QJsonObject encodeStringMap(const QMap<QString, QString> &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Escapes as QJsonDocument does: the two-character forms for quote, backslash, \b \f \n \r \t,
// \u00XX for the other control characters, everything else as UTF-8; an unpaired surrogate, which
// has no UTF-8 form, as \uXXXX.
void appendString(QByteArray &out, QStringView text)
{
    out.append('"');
    const char16_t *it = text.utf16();
    const char16_t *const end = it + text.size();
    while (it != end) {
        // Plain ASCII runs are copied in one go.
        const char16_t *run = it;
        // The run stops at whatever needs an escape or more than one byte; 0x7f needs neither and
        // stays in it.
        while (it != end && *it < 0x80 && *it >= 0x20 && *it != u'"' && *it != u'\\')
            ++it;
        if (it != run) {
            const qsizetype start = out.size();
            // One resize covers the whole run, since each UTF-16 unit below 0x80 becomes exactly
            // one byte.
            out.resize(start + (it - run));
            char *dest = out.data() + start;
            for (const char16_t *p = run; p != it; ++p)
                *dest++ = char(*p);
        }
        if (it == end)
            break;
        const char16_t unit = *it++;
        if (unit < 0x80) {
            switch (unit) {
            case u'"':
                out.append("\\\"", 2);
                break;
            case u'\\':
                out.append("\\\\", 2);
                break;
            case u'\b':
                out.append("\\b", 2);
                break;
            case u'\f':
                out.append("\\f", 2);
                break;
            case u'\n':
                out.append("\\n", 2);
                break;
            case u'\r':
                out.append("\\r", 2);
                break;
            case u'\t':
                out.append("\\t", 2);
                break;
            default:
                appendUnicodeEscape(out, unit);
                break;
            }
        } else if (unit < 0x800) {
            // The high five bits go in the first byte and the low six in the second: U+00E9 gives
            // c3 a9.
            const char bytes[2] = { char(0xc0 | (unit >> 6)), char(0x80 | (unit & 0x3f)) };
            out.append(bytes, 2);
        } else if (QChar::isHighSurrogate(unit) && it != end && QChar::isLowSurrogate(*it)) {
            // Joining the pair also consumes its low half: d83d de00 becomes U+1F600, written as
            // f0 9f 98 80.
            const char32_t code = QChar::surrogateToUcs4(unit, *it++);
            const char bytes[4] = { char(0xf0 | (code >> 18)), char(0x80 | ((code >> 12) & 0x3f)),
                char(0x80 | ((code >> 6) & 0x3f)), char(0x80 | (code & 0x3f)) };
            out.append(bytes, 4);
        } else if (QChar::isSurrogate(unit)) {
            appendUnicodeEscape(out, unit);
        } else {
            // The surrogate tests must come before this branch, which would otherwise give a lone
            // surrogate a three-byte form that UTF-8 does not allow.
            const char bytes[3]
                = { char(0xe0 | (unit >> 12)), char(0x80 | ((unit >> 6) & 0x3f)), char(0x80 | (unit & 0x3f)) };
            out.append(bytes, 3);
        }
    }
    out.append('"');
}

void appendNumber(QByteArray &out, double number)
{
    if (!std::isfinite(number)) {
        out.append("null", 4);
        return;
    }
    // Integral values in the exactly representable range take the short integer path.
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    // The limit also keeps the cast to qint64 in range. 3.0 is written as 3, while negative zero
    // is kept off this path because the cast would drop its sign.
    if (number == std::trunc(number) && std::fabs(number) < exactLimit && !(number == 0 && std::signbit(number))) {
        appendInteger(out, qint64(number));
        return;
    }
    out.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
}

void appendInteger(QByteArray &out, qint64 number)
{
    // The longest value takes nineteen digits and a sign.
    char digits[24];
    char *end = digits + sizeof digits;
    char *cursor = end;
    // Works on the magnitude as unsigned, so the smallest qint64 needs no special case.
    quint64 magnitude = number < 0 ? 0 - quint64(number) : quint64(number);
    // Digits come out lowest first, so they are stored backwards from the end of the buffer.
    // Testing after the first pass lets 0 print as one digit.
    do {
        *--cursor = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        *--cursor = '-';
    out.append(cursor, end - cursor);
}

void appendValue(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // Undefined also needs some text, or an array slot or member would be left without a
        // value.
        out.append("null", 4);
        break;
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        break;
    case QJsonValue::Double: {
        // Integers kept as integers write exactly, as QJsonDocument writes them.
        const QCborValue number = QCborValue::fromJsonValue(value);
        // Going through double would lose digits above 2^53: 9007199254740993 would come out as
        // 9007199254740992.
        if (number.isInteger())
            appendInteger(out, number.toInteger());
        else
            appendNumber(out, number.toDouble());
        break;
    }
    case QJsonValue::String:
        appendString(out, value.toString());
        break;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out.append('[');
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out.append(',');
            appendValue(out, array.at(i));
        }
        out.append(']');
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        out.append('{');
        // QJsonObject iterates in key order, so members come out sorted here, whereas a JsonWriter
        // on a text buffer keeps the order of its write() calls.
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it != object.constBegin())
                out.append(',');
            appendString(out, it.key());
            out.append(':');
            appendValue(out, it.value());
        }
        out.append('}');
        break;
    }
    }
}

void appendStringMap(QByteArray &out, const QMap<QString, QString> &map)
{
    out.append('{');
    // QMap iterates in key order, so equal maps give equal text.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it != map.cbegin())
            out.append(',');
        appendString(out, it.key());
        out.append(':');
        appendString(out, it.value());
    }
    out.append('}');
}

} // namespace json

} // namespace lexo
