/*
 * Maps between wire names and known fields, keeping the text of a name that matches none.
 */
#include "domain/word/PreviewFieldName.h"

#include <QtGlobal>

namespace lexo {

PreviewFieldName::PreviewFieldName(Kind kind)
    : m_kind(kind)
{
    // Checked in debug builds only; an unknown kind made here would have an empty name.
    Q_ASSERT(kind != Kind::unknown);
}

PreviewFieldName::PreviewFieldName(const QString &rawValue)
    : m_kind(Kind::unknown)
{
    // "synonyms" gives that kind and leaves the name empty; "foo" stays unknown and carries "foo".
    if (const std::optional<Kind> known = fromRawValue<Kind>(rawValue))
        m_kind = *known;
    else
        m_unknownName = rawValue;
}

PreviewFieldName::PreviewFieldName(Kind kind, QString unknownName)
    : m_kind(kind)
    , m_unknownName(std::move(unknownName))
{
}

PreviewFieldName PreviewFieldName::unknown(QString name)
{
    return PreviewFieldName(Kind::unknown, std::move(name));
}

QString PreviewFieldName::rawValue() const
{
    return m_kind == Kind::unknown ? m_unknownName : lexo::rawValue(m_kind);
}

} // namespace lexo
