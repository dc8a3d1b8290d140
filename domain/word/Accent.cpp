/*
 * Lists the English accents, gives their Chinese names and flag emoji, and turns stored text or
 * voice ids back into accents. Both parsers look the text up among the raw values in Accent.h: the
 * one for stored values falls back to the default accent, while the one for voice ids reports that
 * nothing matched.
 */
#include "domain/word/Accent.h"

namespace lexo {

QList<Accent> allAccents()
{
    return { Accent::enUS, Accent::enGB, Accent::enAU, Accent::enIN };
}

QList<Accent> accentChoices(bool limited)
{
    return limited ? QList<Accent> { Accent::enUS, Accent::enGB } : allAccents();
}

QString displayName(Accent accent)
{
    switch (accent) {
    case Accent::enUS:
        return QStringLiteral("美式");
    case Accent::enGB:
        return QStringLiteral("英式");
    case Accent::enAU:
        return QStringLiteral("澳式");
    case Accent::enIN:
        return QStringLiteral("印度");
    }
    return {};
}

QString flag(Accent accent)
{
    switch (accent) {
    case Accent::enUS:
        // Two regional indicator symbols, here U and S, which a font with flag emoji draws as one
        // flag.
        return QStringLiteral("\U0001F1FA\U0001F1F8");
    case Accent::enGB:
        return QStringLiteral("\U0001F1EC\U0001F1E7");
    case Accent::enAU:
        return QStringLiteral("\U0001F1E6\U0001F1FA");
    case Accent::enIN:
        return QStringLiteral("\U0001F1EE\U0001F1F3");
    }
    return {};
}

Accent accentFromRawValueOrDefault(const std::optional<QString> &raw)
{
    if (!raw)
        return defaultAccent;
    return fromRawValue<Accent>(*raw).value_or(defaultAccent);
}

std::optional<Accent> accentFromVoiceId(const QString &voiceId)
{
    // Empty pieces are dropped, so "-en--US-x" still gives "en" and "US" as its first two.
    const QStringList pieces = voiceId.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    return fromRawValue<Accent>(QString(pieces[0] + QLatin1Char('-') + pieces[1]));
}

} // namespace lexo
