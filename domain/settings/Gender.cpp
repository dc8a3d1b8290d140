/*
 * Lists the genders, gives their Chinese labels and turns raw text into a gender.
 */
#include "domain/settings/Gender.h"

namespace lexo {

QList<Gender> allGenders()
{
    return { Gender::male, Gender::female };
}

QString displayName(Gender gender)
{
    return gender == Gender::male ? QStringLiteral("男声") : QStringLiteral("女声");
}

Gender genderFromRawValueOrDefault(const std::optional<QString> &raw)
{
    // The comparison is case-sensitive, so "Male" gives female.
    return raw && *raw == rawValue(Gender::male) ? Gender::male : Gender::female;
}

} // namespace lexo
