/*
 * Builds the location text of a decoding failure from the inside out. Each enclosing decoder puts
 * its key or index in front of the path gathered so far, and the bytes that what() returns are
 * rebuilt after each change, so what() itself has nothing left to allocate.
 */
#include "domain/json/JsonDecodingError.h"

namespace lexo {

JsonDecodingError::JsonDecodingError(Kind kind, QString message)
    : m_kind(kind)
    , m_message(std::move(message))
{
    refreshWhat();
}

QString JsonDecodingError::description() const
{
    if (m_path.isEmpty())
        return m_message;
    return QString(m_message % u" (at " % m_path % u')');
}

const char *JsonDecodingError::what() const noexcept
{
    return m_what.constData();
}

void JsonDecodingError::prependKey(QAnyStringView key)
{
    const QString text = key.toString();
    // A dot goes in only before a name: "data" in front of "[3].id" gives "data[3].id".
    if (m_path.isEmpty())
        m_path = text;
    else if (m_path.startsWith(u'['))
        m_path = QString(text % m_path);
    else
        m_path = QString(text % u'.' % m_path);
    refreshWhat();
}

void JsonDecodingError::prependIndex(qsizetype index)
{
    const QString segment = QString(u'[' % QString::number(index) % u']');
    if (m_path.isEmpty() || m_path.startsWith(u'['))
        m_path = QString(segment % m_path);
    else
        m_path = QString(segment % u'.' % m_path);
    refreshWhat();
}

void JsonDecodingError::refreshWhat()
{
    m_what = description().toUtf8();
}

} // namespace lexo
